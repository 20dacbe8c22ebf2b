// SPDX-License-Identifier: GPL-2.0-or-later
// A text-mode frame turned into the 720x400 pixels a VGA sends to the monitor: 9x16 cells,
// colours from the DAC through the attribute controller's map, blink and cursor applied.
// Pure computation over the frame and the built-in font: no allocation in drawFrame, no
// system calls, so every front end (PNG files, the window, the web page) draws alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/emulated/frame.h"
#include "platform/text_mode.h"

namespace raster {

inline constexpr size_t CellWidth = 9;
inline constexpr size_t CellHeight = platform::CellScanLines;
inline constexpr size_t ScreenWidth = CellWidth * platform::TextColumns;
inline constexpr size_t ScreenHeight = CellHeight * platform::TextRows;
inline constexpr size_t ScreenPixels = ScreenWidth * ScreenHeight;

// Three bytes per pixel, red first, so a screen is also a packed RGB24 image.
static_assert(sizeof(platform::Rgb8) == 3 && alignof(platform::Rgb8) == 1);

// Row by row from the top left.
using ScreenPixelsView = std::span<platform::Rgb8, ScreenPixels>;

// Draws the whole screen of the frame into pixels, overwriting every one of them.
void drawFrame(const platform::Frame& frame, ScreenPixelsView pixels);

// An owned copy of a drawn screen, for pictures written to files and for tests.
struct Raster {
  size_t width = 0;
  size_t height = 0;
  std::vector<platform::Rgb8> pixels;

  const platform::Rgb8& at(size_t x, size_t y) const { return pixels[y * width + x]; }
};

Raster rasterizeFrame(const platform::Frame& frame);

}  // namespace raster
