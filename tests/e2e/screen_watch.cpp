// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen_watch.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Two brightness values closer than this are one level: the same frame always gives
// exactly the same mean, and one fade step moves it by far more.
constexpr double LevelTolerance = 0.01;

// Between screenshots that only wait for something, the X server and the terminal get
// the processor.
constexpr auto IdlePause = std::chrono::milliseconds(20);

bool samePicture(const std::optional<WindowPixels>& first, const WindowPixels& second) {
  return first && first->width == second.width && first->height == second.height && first->rgb == second.rgb;
}

}  // namespace

double meanBrightness(const WindowPixels& picture) {
  if (picture.rgb.empty()) {
    return 0;
  }
  uint64_t sum = 0;
  for (const uint8_t channel : picture.rgb) {
    sum += channel;
  }
  return static_cast<double>(sum) / static_cast<double>(picture.rgb.size());
}

PictureDifference differenceBetween(const WindowPixels& first, const WindowPixels& second, int border) {
  if (first.width != second.width || first.height != second.height || first.rgb.size() != second.rgb.size() ||
      first.width <= 2 * border || first.height <= 2 * border) {
    return {255, 1};
  }
  uint64_t sum = 0;
  size_t farOff = 0;
  size_t pixels = 0;
  for (int y = border; y < first.height - border; ++y) {
    for (int x = border; x < first.width - border; ++x) {
      const size_t pixel = (static_cast<size_t>(y) * static_cast<size_t>(first.width) + static_cast<size_t>(x)) * 3;
      int largest = 0;
      for (size_t channel = pixel; channel < pixel + 3; ++channel) {
        const int difference = std::abs(int{first.rgb[channel]} - int{second.rgb[channel]});
        sum += static_cast<uint64_t>(difference);
        largest = std::max(largest, difference);
      }
      farOff += largest > PictureDifference::FarOff ? 1 : 0;
      ++pixels;
    }
  }
  return {static_cast<double>(sum) / static_cast<double>(pixels * 3),
          static_cast<double>(farOff) / static_cast<double>(pixels)};
}

int distinctFadeLevels(const std::vector<double>& brightness) {
  std::vector<double> levels;
  for (size_t i = 0; i < brightness.size(); ++i) {
    if (i + 1 < brightness.size() && brightness[i] > brightness[i + 1] + LevelTolerance) {
      continue;  // torn: the terminal was drawing while it was taken
    }
    const bool known = std::any_of(levels.begin(), levels.end(),
                                   [&](double level) { return std::fabs(level - brightness[i]) < LevelTolerance; });
    if (!known) {
      levels.push_back(brightness[i]);
    }
  }
  return static_cast<int>(levels.size());
}

std::vector<double> risingRunAtEnd(const std::vector<double>& measured) {
  // A screenshot taken while the terminal was half way through a frame lies above or below
  // both its neighbours, where a fade's own levels lie between them: the median of each
  // three drops it and keeps every level, even one seen only once.
  std::vector<double> brightness = measured;
  for (size_t i = 1; i + 1 < measured.size(); ++i) {
    const double low = std::min(measured[i - 1], measured[i + 1]);
    const double high = std::max(measured[i - 1], measured[i + 1]);
    brightness[i] = std::clamp(measured[i], low, high);
  }
  // Walking back in time the fade-in only darkens; a few torn screenshots in a row may
  // still stand out, and are passed over when one of the next few back continues the fade.
  constexpr size_t TornScreenshots = 2;
  if (brightness.empty()) {
    return {};
  }
  size_t start = brightness.size() - 1;
  double floor = brightness[start];
  bool going = true;
  while (going && start > 0) {
    going = false;
    for (size_t back = 1; back <= TornScreenshots + 1 && back <= start; ++back) {
      if (brightness[start - back] <= floor + LevelTolerance) {
        start -= back;
        floor = std::min(floor, brightness[start]);  // the tolerance must not add up
        going = true;
        break;
      }
    }
  }
  return {brightness.begin() + static_cast<std::ptrdiff_t>(start), brightness.end()};
}

void writePng(const WindowPixels& picture, const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), 0, nullptr);
}

std::optional<WindowPixels> ScreenWatch::waitUntilStill(std::chrono::milliseconds stillFor,
                                                        std::chrono::milliseconds limit,
                                                        const std::function<bool()>& stop,
                                                        std::vector<double>* brightness) {
  const auto deadline = Clock::now() + limit;
  std::optional<WindowPixels> last;
  auto lastChange = Clock::now();
  while (Clock::now() < deadline && !stop()) {
    std::optional<WindowPixels> now = display_.capture(window_);
    if (!now) {
      lostWindow_ = true;
      return std::nullopt;
    }
    if (brightness != nullptr) {
      brightness->push_back(meanBrightness(*now));
    }
    if (!samePicture(last, *now)) {
      last = std::move(now);
      lastChange = Clock::now();
    } else if (Clock::now() - lastChange >= stillFor) {
      return last;
    }
    if (brightness == nullptr) {
      std::this_thread::sleep_for(IdlePause);
    }
  }
  return std::nullopt;
}

bool ScreenWatch::staysAs(const WindowPixels& picture, std::chrono::milliseconds duration) {
  const auto end = Clock::now() + duration;
  while (Clock::now() < end) {
    if (!samePicture(display_.capture(window_), picture)) {
      return false;
    }
    std::this_thread::sleep_for(IdlePause);
  }
  return true;
}

bool ScreenWatch::waitForChange(const WindowPixels& picture, std::chrono::milliseconds limit,
                                const std::function<bool()>& stop) {
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    if (stop() || !samePicture(display_.capture(window_), picture)) {
      return true;
    }
    std::this_thread::sleep_for(IdlePause);
  }
  return false;
}

void ScreenWatch::pressKey(const std::string& key) {
  // xdotool(1): windowfocus gives the window the input focus; key then types through
  // XTEST, as a keyboard would.
  (void)runToEnd({"env", "DISPLAY=" + display_.name(), "xdotool", "windowfocus", std::to_string(window_), "key", key});
}

}  // namespace e2e
