// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/render/gif_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace render {

namespace {

// Encodes rasters as a looping animated GIF through giflib, storing for each picture only the
// rectangle that differs from the canvas. The calls run open, add for each picture, then finish. A
// picture's delay is stored ahead of its pixels, so add holds the latest raster back in pending_
// until a different one arrives or finish ends the show; writePending then encodes it and makes it
// the new shown_. The bytes go to the temporary file of file_, which gets its real name in finish.
constexpr int MaxColours = 256;

struct Rectangle {
  size_t left = 0;
  size_t top = 0;
  size_t width = 0;
  size_t height = 0;
};

// The smallest rectangle that holds every pixel where the two rasters differ; all of
// `after` when there is no `before` yet.
Rectangle changedArea(const raster::Raster& before, const raster::Raster& after) {
  if (before.pixels.size() != after.pixels.size()) {
    return {0, 0, after.width, after.height};
  }
  // The bounds start inside out, so the first differing pixel sets all four, and left stays above
  // right if none differs.
  size_t left = after.width;
  size_t right = 0;
  size_t top = after.height;
  size_t bottom = 0;
  for (size_t y = 0; y < after.height; ++y) {
    for (size_t x = 0; x < after.width; ++x) {
      if (!(before.at(x, y) == after.at(x, y))) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  if (left > right) {
    return {0, 0, 1, 1};  // unchanged: a frame must hold at least one pixel
  }
  // Both bounds are inclusive, hence the + 1: columns 3 to 5 give a width of 3.
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

// Runs before file_ is destroyed, so giflib lets go of its descriptor before an uncommitted
// temporary file is removed.
GifWriter::~GifWriter() {
  if (gif_ != nullptr) {
    int error = 0;
    EGifCloseFile(gif_, &error);
  }
}

std::string GifWriter::failure(const std::string& what) {
  // Reads the handle's last error, so it must be called before gif_ is closed.
  const int code = gif_ != nullptr ? gif_->Error : 0;
  const char* reason = GifErrorString(code);
  return "cannot write " + path_.string() + " (" + what + ": " + (reason != nullptr ? reason : "unknown error") + ")";
}

std::string GifWriter::open(const std::filesystem::path& path, size_t width, size_t height) {
  path_ = path;
  // Opened here rather than by giflib, which would make the file readable by its owner only.
  if (std::string problem = file_.create(path); !problem.empty()) {
    return problem;
  }
  // giflib writes through a descriptor of its own; the file's stays for the flush to disk.
  const int fd = ::dup(file_.descriptor());
  if (fd < 0) {
    return "cannot open " + path.string() + " for writing (" + std::strerror(errno) + ")";
  }
  int error = 0;
  gif_ = EGifOpenFileHandle(fd, &error);  // from here on EGifCloseFile closes fd
  if (gif_ == nullptr) {
    ::close(fd);
    const char* reason = GifErrorString(error);
    return "cannot open " + path.string() + " for writing (" + (reason != nullptr ? reason : "unknown error") + ")";
  }
  // Extension blocks belong to GIF89a, and the version goes out with the screen descriptor, so it
  // is chosen first.
  EGifSetGifVersion(gif_, true);
  if (EGifPutScreenDesc(gif_, static_cast<int>(width), static_cast<int>(height), 8, 0, nullptr) == GIF_ERROR) {
    return failure("screen");
  }
  // The Netscape application block: loop for ever.
  constexpr std::array<GifByteType, 3> LoopForever{1, 0, 0};
  const char* application = "NETSCAPE2.0";
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 11, application) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, LoopForever.size(), LoopForever.data()) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
    return failure("loop");
  }
  return {};
}

std::string GifWriter::add(const raster::Raster& raster, uint64_t durationMicros) {
  if (gif_ == nullptr) {
    return "no GIF file is open";
  }
  // started_ is tested too because pending_ still holds a raster after finish has written it.
  if (started_ && raster.pixels == pending_.pixels) {
    pendingMicros_ += durationMicros;
    return {};
  }
  if (started_) {
    if (std::string problem = writePending(); !problem.empty()) {
      return problem;
    }
  }
  pending_ = raster;
  pendingMicros_ = durationMicros;
  started_ = true;
  return {};
}

std::string GifWriter::writePending() {
  const Rectangle area = changedArea(shown_, pending_);
  std::vector<platform::Rgb8> palette;
  std::vector<GifPixelType> indices(area.width * area.height);
  for (size_t y = 0; y < area.height; ++y) {
    for (size_t x = 0; x < area.width; ++x) {
      const platform::Rgb8& colour = pending_.at(area.left + x, area.top + y);
      auto found = std::find(palette.begin(), palette.end(), colour);
      if (found == palette.end()) {
        if (palette.size() == MaxColours) {
          return "cannot write " + path_.string() + " (a picture has more than 256 colours)";
        }
        palette.push_back(colour);
        found = palette.end() - 1;
      }
      // The palette stops at 256 entries, so the index is at most 255 and fits a byte.
      indices[y * area.width + x] = static_cast<GifPixelType>(found - palette.begin());
    }
  }
  // A colour table holds a power of two of entries, at least two.
  int tableSize = 2;
  // Five colours, for example, give a table of 8; the spare entries stay black and no pixel refers
  // to them.
  while (tableSize < static_cast<int>(palette.size())) {
    tableSize *= 2;
  }
  std::vector<GifColorType> colours(static_cast<size_t>(tableSize), GifColorType{0, 0, 0});
  for (size_t i = 0; i < palette.size(); ++i) {
    colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
  }

  // Delays are rounded so that their sum stays within 1/100 s of the time given.
  writtenMicros_ += pendingMicros_;
  // Rounds the running total, not each delay: three pictures of 14,300 µs end at 1, 3 and 4,
  // giving delays of 1, 2 and 1, where rounding each alone would lose one.
  const uint64_t endCentiseconds = (writtenMicros_ + 5'000) / 10'000;
  // The delay field has 16 bits; whatever the cap cuts off carries over into the next picture's
  // delay.
  const uint64_t delay = std::min<uint64_t>(endCentiseconds - writtenCentiseconds_, 0xFFFF);
  writtenCentiseconds_ += delay;
  GraphicsControlBlock control{};
  // The old picture must stay on the canvas, since the next one covers only its changed rectangle.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = static_cast<int>(delay);
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  std::array<GifByteType, 4> extension{};
  EGifGCBToExtension(&control, extension.data());
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, extension.size(), extension.data()) == GIF_ERROR) {
    return failure("delay");
  }

  ColorMapObject* map = GifMakeMapObject(tableSize, colours.data());
  if (map == nullptr) {
    return "out of memory";
  }
  const int described = EGifPutImageDesc(gif_, static_cast<int>(area.left), static_cast<int>(area.top),
                                         static_cast<int>(area.width), static_cast<int>(area.height), false, map);
  // giflib keeps a copy of its own, so the map is freed before the result is checked, on both
  // paths.
  GifFreeMapObject(map);
  if (described == GIF_ERROR) {
    return failure("picture");
  }
  for (size_t y = 0; y < area.height; ++y) {
    if (EGifPutLine(gif_, &indices[y * area.width], static_cast<int>(area.width)) == GIF_ERROR) {
      return failure("picture");
    }
  }
  shown_ = pending_;
  return {};
}

std::string GifWriter::finish() {
  if (gif_ == nullptr) {
    return "no GIF file is open";
  }
  if (started_) {
    if (std::string problem = writePending(); !problem.empty()) {
      return problem;
    }
    started_ = false;
  }
  int error = 0;
  const int closed = EGifCloseFile(gif_, &error);
  // The handle is gone even if closing failed; clearing it keeps the destructor from closing it
  // again.
  gif_ = nullptr;
  if (closed == GIF_ERROR) {
    const char* reason = GifErrorString(error);
    return "cannot write " + path_.string() + " (" + (reason != nullptr ? reason : "unknown error") + ")";
  }
  // Comes after the close, which writes the GIF's trailer and flushes giflib's buffer; file_ still
  // has its own descriptor to sync.
  return file_.commit();
}

}  // namespace render
