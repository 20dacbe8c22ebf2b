// SPDX-License-Identifier: GPL-2.0-or-later
// Writes rasters as an animated GIF that loops, through giflib. Each picture is given with
// how long it stands; a picture equal to the one before only lengthens it, and each new
// one is stored as the rectangle that changed, with a colour table of its own. The show's
// screens hold at most 16 colours each, so nothing is dithered or lost.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "frontends/raster/screen_raster.h"
#include "frontends/render/replaced_file.h"

namespace render {

class GifWriter {
 public:
  GifWriter() = default;
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;
  ~GifWriter();

  // Each call returns an empty string on success, else what went wrong; after an error
  // further calls fail. The file takes its name only once finish has written it whole
  // (replaced_file.h): until then, and after an error, nothing is under its name.
  std::string open(const std::filesystem::path& path, size_t width, size_t height);
  std::string add(const raster::Raster& raster, uint64_t durationMicros);
  std::string finish();

 private:
  std::string writePending();
  std::string failure(const std::string& what);

  ReplacedFile file_;  // declared before gif_, so that giflib's handle is closed first
  GifFileType* gif_ = nullptr;
  std::filesystem::path path_;
  raster::Raster shown_;    // the canvas as the pictures written so far leave it
  raster::Raster pending_;  // the latest picture, written once it is known how long it stands
  uint64_t pendingMicros_ = 0;
  uint64_t writtenMicros_ = 0;        // time of every picture written, as given
  uint64_t writtenCentiseconds_ = 0;  // the same as the file's delays, which count in 1/100 s
  bool started_ = false;
};

}  // namespace render
