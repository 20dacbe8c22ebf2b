// SPDX-License-Identifier: GPL-2.0-or-later
// Resampling the screen by area: every picture pixel mixes only the screen pixels it covers,
// in quarters that add up to one, so that no row or column is lost or doubled at any size.
#include "frontends/raster/area_resampler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::Rgb8;
using raster::AreaSpan;

struct Lengths {
  size_t source;
  size_t out;
};

// Every span covers screen pixels in order, within the screen, where the picture pixel
// lies; its weights add up to four quarters; all of one screen pixel's weights add up to
// its share of the picture, to within the rounding of the spans it falls into.
TEST(AreaResampler, SpansCoverTheScreenInOrderAndWeighEveryPixelByItsShare) {
  for (const Lengths lengths : {Lengths{400, 540}, Lengths{400, 1080}, Lengths{720, 1440}, Lengths{720, 1000},
                                Lengths{400, 400}, Lengths{400, 135}, Lengths{720, 180}, Lengths{400, 7}}) {
    const std::vector<AreaSpan> spans = raster::areaSpans(lengths.source, lengths.out);
    ASSERT_EQ(spans.size(), lengths.out);
    std::vector<unsigned> weight(lengths.source, 0);
    for (size_t i = 0; i < spans.size(); ++i) {
      const AreaSpan& span = spans[i];
      unsigned quarters = 0;
      ASSERT_GE(span.count, 1) << lengths.source << "->" << lengths.out << " pixel " << i;
      for (size_t tap = 0; tap < span.count; ++tap) {
        const auto source = static_cast<size_t>(span.taps[tap].source);
        EXPECT_LT(source, lengths.source);
        EXPECT_GE(source * lengths.out + lengths.out, i * lengths.source) << "covers pixel " << i;
        EXPECT_LE(source * lengths.out, (i + 1) * lengths.source) << "covers pixel " << i;
        if (tap > 0) {
          EXPECT_GT(source, span.taps[tap - 1].source);
        }
        quarters += span.taps[tap].quarters;
        weight[source] += span.taps[tap].quarters;
      }
      EXPECT_EQ(quarters, raster::WeightQuarters) << lengths.source << "->" << lengths.out << " pixel " << i;
    }
    // A screen pixel's share is out / source picture pixels, in quarters; each span it
    // shares rounds by at most half a quarter.
    for (size_t j = 0; j < lengths.source; ++j) {
      const double share = 4.0 * static_cast<double>(lengths.out) / static_cast<double>(lengths.source);
      EXPECT_NEAR(weight[j], share, 1.0) << lengths.source << "->" << lengths.out << " screen pixel " << j;
    }
  }
}

std::vector<Rgb8> stripedScreen() {
  std::vector<Rgb8> screen(raster::ScreenPixels);
  for (size_t y = 0; y < raster::ScreenHeight; ++y) {
    for (size_t x = 0; x < raster::ScreenWidth; ++x) {
      screen[y * raster::ScreenWidth + x] = {static_cast<uint8_t>(x % 2 == 0 ? 255 : 0),
                                             static_cast<uint8_t>(y % 3 == 0 ? 170 : 85), static_cast<uint8_t>(x + y)};
    }
  }
  return screen;
}

using Layout = raster::AreaResampler::Layout;

std::vector<uint8_t> resampled(const std::vector<Rgb8>& screen, size_t width, size_t height, size_t pitch,
                               Layout layout = Layout::Packed) {
  raster::AreaResampler resampler;
  resampler.prepare(width, height, layout);
  std::vector<uint8_t> picture(pitch * height, 0xEE);
  resampler.resample(std::span<const Rgb8, raster::ScreenPixels>{screen.data(), raster::ScreenPixels}, picture.data(),
                     pitch);
  return picture;
}

// At the screen's own size the picture is the screen; at whole multiples each screen pixel
// is a block of the same colour; padded pixels end in a zero byte; the rest of a row's pitch
// is never written.
TEST(AreaResampler, KeepsTheScreenAtItsSizeAndRepeatsItExactlyAtWholeMultiples) {
  const std::vector<Rgb8> screen = stripedScreen();
  for (const Layout layout : {Layout::Packed, Layout::PaddedPixel}) {
    const size_t pixelBytes = layout == Layout::Packed ? 3 : 4;
    for (const size_t factor : {size_t{1}, size_t{2}, size_t{3}}) {
      const size_t width = raster::ScreenWidth * factor;
      const size_t height = raster::ScreenHeight * factor;
      const size_t pitch = width * pixelBytes + 5;
      const std::vector<uint8_t> picture = resampled(screen, width, height, pitch, layout);
      size_t wrong = 0;
      for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
          const Rgb8& expected = screen[(y / factor) * raster::ScreenWidth + x / factor];
          const uint8_t* shown = &picture[y * pitch + x * pixelBytes];
          wrong += shown[0] != expected.red || shown[1] != expected.green || shown[2] != expected.blue ? 1U : 0U;
          wrong += pixelBytes == 4 && shown[3] != 0 ? 1U : 0U;
        }
        for (size_t padding = width * pixelBytes; padding < pitch; ++padding) {
          wrong += picture[y * pitch + padding] != 0xEE ? 1U : 0U;
        }
      }
      EXPECT_EQ(wrong, 0u) << "factor " << factor << ", " << pixelBytes << " bytes a pixel";
    }
  }
}

// Shrunk below the screen's size, a picture pixel mixes all the pixels it covers: the
// alternating columns of full and no red come out as half red.
TEST(AreaResampler, MixesEveryCoveredPixelWhenShrinking) {
  constexpr size_t Pitch = size_t{360} * 3;
  const std::vector<uint8_t> picture = resampled(stripedScreen(), 360, 200, Pitch);
  for (const size_t x : {size_t{0}, size_t{1}, size_t{180}, size_t{359}}) {
    EXPECT_EQ(picture[50 * Pitch + x * 3], 128) << "column " << x;
  }
}

}  // namespace
