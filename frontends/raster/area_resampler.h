// SPDX-License-Identifier: GPL-2.0-or-later
// The screen at any size as a monitor spreads it: every picture pixel is the area-weighted
// mix of the screen pixels it covers, each way, so that all rows and columns keep the same
// size (a nearest-pixel copy would double every third row or so at 4:3). The weights are
// rounded to quarters: a mix of two colours takes at most three new ones, which keeps a
// frame of the show within a GIF's 256 colours. The tables are made once per size, so
// that drawing a frame allocates nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontends/raster/screen_raster.h"

namespace raster {

inline constexpr unsigned WeightQuarters = 4;

// One picture pixel along one axis: the screen pixels it covers and their weights in
// quarters, which add up to four. Never more than four, since none weighs less than one.
struct AreaSpan {
  struct Tap {
    uint16_t source;
    uint8_t quarters;
  };
  std::array<Tap, WeightQuarters> taps{};
  uint8_t count = 0;
};

// The spans of `outLength` picture pixels over `sourceLength` screen pixels (both at
// least 1): output pixel i covers [i, i + 1) * sourceLength / outLength of the screen.
std::vector<AreaSpan> areaSpans(size_t sourceLength, size_t outLength);

class AreaResampler {
 public:
  // Makes the tables for a picture of `width` x `height` (both at least 1), whose pixels
  // are written as red, green, blue bytes, or as those and a zero byte (`PaddedPixel`: a
  // graphics library takes four-byte pixels without converting them).
  enum class Layout : uint8_t { Packed, PaddedPixel };
  void prepare(size_t width, size_t height, Layout layout = Layout::Packed);
  size_t width() const { return columns_.size(); }
  size_t height() const { return rows_.size(); }

  // Writes the picture of `screen` in rows of `pitch` bytes (at least the row's pixels).
  void resample(std::span<const platform::Rgb8, ScreenPixels> screen, uint8_t* out, size_t pitch);

 private:
  std::vector<AreaSpan> columns_;
  std::vector<AreaSpan> rows_;
  size_t pixelBytes_ = 3;
  bool columnsAsTheScreen_ = false;
  // The screen's rows resampled across, when the picture is not as wide as the screen or
  // its pixels are padded.
  std::vector<uint8_t> widened_;
};

}  // namespace raster
