// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/render/png_file.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "frontends/render/replaced_file.h"

namespace render {

namespace {

// Writes a raster row by row through libpng into a stdio file, turning a failure into a message.
// The owning pointer closes the file on the early returns, while the last step closes it by hand
// to learn whether that worked.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// libpng's own handler would print its message to standard error as well, beside the
// caller's line; this one keeps the error number of the failed write for that line.
[[noreturn]] void onPngError(png_structp png, png_const_charp /*message*/) {
  *static_cast<int*>(png_get_error_ptr(png)) = errno;
  png_longjmp(png, 1);
}

void onPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

}  // namespace

std::string writePng(const raster::Raster& raster, const std::filesystem::path& path) {
  ReplacedFile replaced;
  if (std::string problem = replaced.create(path); !problem.empty()) {
    return problem;
  }
  // The stream writes through a descriptor of its own; the file's stays for the flush to disk.
  const int fd = ::dup(replaced.descriptor());
  std::unique_ptr<std::FILE, FileCloser> file(fd < 0 ? nullptr : ::fdopen(fd, "wb"));
  if (!file) {
    if (fd >= 0) {
      ::close(fd);
    }
    return "cannot open " + path.string() + " for writing";
  }
  int writeError = 0;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writeError, &onPngError, &onPngWarning);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return "out of memory";
  }
  // libpng reports its errors by longjmp; nothing with a destructor is created past here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "cannot write " + path.string() +
           (writeError != 0 ? " (" + std::string(std::strerror(writeError)) + ")" : "");
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(raster.width), static_cast<png_uint_32>(raster.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  static_assert(sizeof(platform::Rgb8) == 3);
  for (size_t y = 0; y < raster.height; ++y) {
    const auto* row = reinterpret_cast<png_const_bytep>(&raster.pixels[y * raster.width]);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file.release()) != 0) {
    return "cannot write " + path.string() + " (" + std::strerror(errno) + ")";
  }
  return replaced.commit();
}

}  // namespace render
