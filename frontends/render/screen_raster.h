// A text-mode frame turned into the 720x400 pixels a VGA sends to the monitor: 9x16 cells,
// colours from the DAC through the attribute controller's map, blink and cursor applied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/emulated/frame.h"

namespace render {

inline constexpr size_t CellWidth = 9;
inline constexpr size_t CellHeight = 16;
inline constexpr size_t ScreenWidth = CellWidth * platform::VgaAdapter::Columns;
inline constexpr size_t ScreenHeight = CellHeight * platform::VgaAdapter::Rows;

struct Raster {
  size_t width = 0;
  size_t height = 0;
  std::vector<platform::Rgb8> pixels;  // row by row from the top left

  const platform::Rgb8& at(size_t x, size_t y) const { return pixels[y * width + x]; }
};

Raster rasterizeFrame(const platform::Frame& frame);

}  // namespace render
