// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/render/png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace render {

namespace {

// Writes a raster row by row through libpng into a stdio file, turning a failure into a message.
// The owning pointer closes the file on the early returns, while the last step closes it by hand
// to learn whether that worked.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::string writePng(const Raster& raster, const std::filesystem::path& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    return "cannot open " + path.string() + " for writing";
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  // A failed first allocation leaves info null as well, so one check covers both.
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return "out of memory";
  }
  // libpng reports its errors by longjmp; nothing with a destructor is created past here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "cannot write " + path.string();
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(raster.width), static_cast<png_uint_32>(raster.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  static_assert(sizeof(platform::Rgb8) == 3);
  for (size_t y = 0; y < raster.height; ++y) {
    // Rows lie packed without padding, 3 bytes a pixel: a 720 pixel row is 2160 bytes.
    const auto* row = reinterpret_cast<png_const_bytep>(&raster.pixels[y * raster.width]);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a full disk can first show here. Releasing the
  // pointer keeps the file from being closed twice.
  if (std::fclose(file.release()) != 0) {
    return "cannot write " + path.string();
  }
  return {};
}

}  // namespace render
