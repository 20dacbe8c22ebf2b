// SPDX-License-Identifier: GPL-2.0-or-later
// Watching a terminal's window as a person would, through the pixels the X server holds:
// how bright it is, whether it still changes, how far two pictures are apart, and keys
// typed into it as real key events.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "virtual_display.h"
#include "window_pixels.h"

namespace e2e {

// The mean of every channel of every pixel, 0 to 255.
double meanBrightness(const WindowPixels& picture);

struct PictureDifference {
  double meanChannelDifference = 0;  // 0 to 255, over every channel of every pixel
  double shareOfPixelsFarOff = 0;    // 0 to 1: pixels with a channel off by more than FarOff
  static constexpr int FarOff = 32;
};

// Over every pixel but the outermost `border` rows and columns. Two pictures of different
// sizes are as far apart as can be.
PictureDifference differenceBetween(const WindowPixels& first, const WindowPixels& second, int border = 0);

// Brightness levels that a rising fade showed: the distinct values among `brightness`,
// but for a screenshot brighter than the next one, which was taken while the terminal was
// half way through drawing a frame. Each level need be seen only once: a loaded machine
// takes fewer screenshots than the fade has steps' worth of time.
int distinctFadeLevels(const std::vector<double>& brightness);

// The run of `measured` that ends at its last value and never falls on the way there,
// screenshots of half-drawn frames left out (each replaced by the median of it and its
// neighbours): the fade-in that led to the picture at the end.
std::vector<double> risingRunAtEnd(const std::vector<double>& measured);

// An RGB PNG, for looking at a picture a test did not like.
void writePng(const WindowPixels& picture, const std::filesystem::path& path);

class ScreenWatch {
 public:
  ScreenWatch(VirtualDisplay& display, unsigned long window) : display_(display), window_(window) {}

  // Screenshots as fast as they come until the window has not changed for `stillFor`,
  // `limit` passed or `stop` holds; the still picture, if there was one. The mean
  // brightness of every screenshot goes to `brightness` when given.
  std::optional<WindowPixels> waitUntilStill(std::chrono::milliseconds stillFor, std::chrono::milliseconds limit,
                                             const std::function<bool()>& stop,
                                             std::vector<double>* brightness = nullptr);
  // Whether the window still shows `picture` throughout the next `duration`.
  bool staysAs(const WindowPixels& picture, std::chrono::milliseconds duration);
  // Waits until the window shows something other than `picture` or `stop` holds.
  bool waitForChange(const WindowPixels& picture, std::chrono::milliseconds limit, const std::function<bool()>& stop);

  // A real key press and release through XTEST, into the window given the input focus:
  // synthetic events sent to a window (xdotool --window) are ignored by many terminals.
  void pressKey(const std::string& key);

  // Whether a screenshot found the window gone (or the X server would not give it).
  bool lostWindow() const { return lostWindow_; }

 private:
  VirtualDisplay& display_;
  unsigned long window_;
  bool lostWindow_ = false;
};

}  // namespace e2e
