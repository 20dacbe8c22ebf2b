// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/raster/area_resampler.h"

#include <algorithm>
#include <cstring>

namespace raster {

namespace {

constexpr size_t Channels = 3;

// A span of one screen pixel at full weight: the picture is as large as the screen that way.
bool isCopy(const std::vector<AreaSpan>& spans) {
  for (size_t i = 0; i < spans.size(); ++i) {
    if (spans[i].count != 1 || spans[i].taps[0].source != i) {
      return false;
    }
  }
  return true;
}

// Mixes whole rows of bytes: one output row from the rows its span covers.
void mixRows(const AreaSpan& span, const uint8_t* const* rows, uint8_t* out, size_t length) {
  if (span.count == 1) {
    std::memcpy(out, rows[0], length);
    return;
  }
  if (span.count == 2) {
    // Sixteen bits hold 4 * 255 + 2, and let the compiler mix many bytes at once.
    static_assert(WeightQuarters == 4, "the shift divides by four");
    const auto upper = static_cast<uint16_t>(span.taps[0].quarters);
    const auto lower = static_cast<uint16_t>(span.taps[1].quarters);
    const uint8_t* first = rows[0];
    const uint8_t* second = rows[1];
    for (size_t i = 0; i < length; ++i) {
      const auto sum = static_cast<uint16_t>(static_cast<unsigned>(first[i] * upper + second[i] * lower) + 2U);
      out[i] = static_cast<uint8_t>(sum >> 2U);
    }
    return;
  }
  for (size_t i = 0; i < length; ++i) {
    unsigned sum = WeightQuarters / 2;
    for (size_t tap = 0; tap < span.count; ++tap) {
      sum += static_cast<unsigned>(rows[tap][i] * span.taps[tap].quarters);
    }
    out[i] = static_cast<uint8_t>(sum / WeightQuarters);
  }
}

// One screen row resampled across into `out`, `pixelBytes` a pixel (three, or four with a
// zero byte last).
void widenRow(const std::vector<AreaSpan>& columns, const platform::Rgb8* row, uint8_t* out, size_t pixelBytes) {
  const bool padded = pixelBytes > Channels;
  for (const AreaSpan& span : columns) {
    if (span.count == 1) {
      const platform::Rgb8& pixel = row[span.taps[0].source];
      *out++ = pixel.red;
      *out++ = pixel.green;
      *out++ = pixel.blue;
      if (padded) {
        *out++ = 0;
      }
      continue;
    }
    unsigned red = WeightQuarters / 2;
    unsigned green = WeightQuarters / 2;
    unsigned blue = WeightQuarters / 2;
    for (size_t tap = 0; tap < span.count; ++tap) {
      const platform::Rgb8& pixel = row[span.taps[tap].source];
      red += static_cast<unsigned>(pixel.red * span.taps[tap].quarters);
      green += static_cast<unsigned>(pixel.green * span.taps[tap].quarters);
      blue += static_cast<unsigned>(pixel.blue * span.taps[tap].quarters);
    }
    *out++ = static_cast<uint8_t>(red / WeightQuarters);
    *out++ = static_cast<uint8_t>(green / WeightQuarters);
    *out++ = static_cast<uint8_t>(blue / WeightQuarters);
    if (padded) {
      *out++ = 0;
    }
  }
}

}  // namespace

std::vector<AreaSpan> areaSpans(size_t sourceLength, size_t outLength) {
  std::vector<AreaSpan> spans(outLength);
  // In units of 1/(sourceLength * outLength): output pixel i spans [i * sourceLength, + sourceLength),
  // source pixel j spans [j * outLength, + outLength).
  for (size_t i = 0; i < outLength; ++i) {
    const size_t top = i * sourceLength;
    const size_t bottom = top + sourceLength;
    const size_t last = std::min((bottom - 1) / outLength, sourceLength - 1);
    // Each weight is the step of the rounded running total, so that they add up to four.
    size_t covered = 0;
    size_t roundedBefore = 0;
    AreaSpan& span = spans[i];
    for (size_t j = top / outLength; j <= last; ++j) {
      covered += std::min(bottom, (j + 1) * outLength) - std::max(top, j * outLength);
      const size_t rounded = (covered * WeightQuarters + sourceLength / 2) / sourceLength;
      if (rounded > roundedBefore) {
        span.taps[span.count++] = {static_cast<uint16_t>(j), static_cast<uint8_t>(rounded - roundedBefore)};
        roundedBefore = rounded;
      }
    }
  }
  return spans;
}

void AreaResampler::prepare(size_t width, size_t height, Layout layout) {
  columns_ = areaSpans(ScreenWidth, width);
  rows_ = areaSpans(ScreenHeight, height);
  pixelBytes_ = layout == Layout::PaddedPixel ? Channels + 1 : Channels;
  columnsAsTheScreen_ = isCopy(columns_);
  const bool screenAsItIs = columnsAsTheScreen_ && layout == Layout::Packed;
  widened_.assign(screenAsItIs ? 0 : ScreenHeight * width * pixelBytes_, 0);
}

void AreaResampler::resample(std::span<const platform::Rgb8, ScreenPixels> screen, uint8_t* out, size_t pitch) {
  const size_t rowBytes = width() * pixelBytes_;
  const auto* source = reinterpret_cast<const uint8_t*>(screen.data());
  if (!widened_.empty()) {
    if (columnsAsTheScreen_) {
      // As wide as the screen, only padded: one tight pass over all pixels.
      uint8_t* to = widened_.data();
      for (const platform::Rgb8& pixel : screen) {
        to[0] = pixel.red;
        to[1] = pixel.green;
        to[2] = pixel.blue;
        to[3] = 0;
        to += Channels + 1;
      }
    } else {
      for (size_t y = 0; y < ScreenHeight; ++y) {
        widenRow(columns_, screen.data() + y * ScreenWidth, widened_.data() + y * rowBytes, pixelBytes_);
      }
    }
    source = widened_.data();
  }
  std::array<const uint8_t*, WeightQuarters> rows{};
  for (const AreaSpan& span : rows_) {
    for (size_t tap = 0; tap < span.count; ++tap) {
      rows[tap] = source + span.taps[tap].source * rowBytes;
    }
    mixRows(span, rows.data(), out, rowBytes);
    out += pitch;
  }
}

}  // namespace raster
