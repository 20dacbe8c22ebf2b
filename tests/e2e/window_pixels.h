// SPDX-License-Identifier: GPL-2.0-or-later
// A picture as the tests compare them: a window's pixels, or a PNG that quorbel-render wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace e2e {

struct WindowPixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // three bytes per pixel, row by row from the top left
};

// How many pixels differ; every pixel when the sizes do.
size_t differingPixels(const WindowPixels& a, const WindowPixels& b);

// An RGB PNG file; empty when it cannot be read.
WindowPixels readPng(const std::filesystem::path& path);

}  // namespace e2e
