// SPDX-License-Identifier: GPL-2.0-or-later
#include "window_pixels.h"

#include <png.h>

#include <algorithm>

namespace e2e {

// Counts the pixels that differ between two RGB pictures, and decodes a PNG through libpng's
// simplified API into the same three-byte form, so that a file and a captured window compare
// directly. Sizes that differ give the larger area: 2 x 3 against 4 x 1 gives 6.
size_t differingPixels(const WindowPixels& a, const WindowPixels& b) {
  if (a.width != b.width || a.height != b.height) {
    return static_cast<size_t>(std::max(a.width * a.height, b.width * b.height));
  }
  size_t count = 0;
  for (size_t i = 0; i < a.rgb.size(); i += 3) {
    count += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2] ? 1u : 0u;
  }
  return count;
}

WindowPixels readPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    return {};
  }
  // Set before the buffer is sized, because PNG_IMAGE_SIZE reads the format: with RGB, 2 x 2
  // pixels take 12 bytes.
  image.format = PNG_FORMAT_RGB;
  WindowPixels pixels{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  pixels.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.rgb.data(), 0, nullptr) == 0) {
    return {};
  }
  return pixels;
}

}  // namespace e2e
