// A picture as the tests compare them: a window's pixels, or a PNG that quorbel-render wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace e2e {

struct WindowPixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // three bytes per pixel, row by row from the top left
};

// An RGB PNG file; empty when it cannot be read.
WindowPixels readPng(const std::filesystem::path& path);

}  // namespace e2e
