// SPDX-License-Identifier: GPL-2.0-or-later
// quorbel_window_rhythm: how closely quorbel-window keeps the show's designed rhythm on the
// wall clock, seen from outside as a person sees it. With every key typed ahead, the time
// from the moment its window first lights up (the first caption's first fade-in step) to
// the moment it shows the information picture exactly (its last fade-in step), polled
// every few milliseconds on a virtual X server, beside the show's design. The slow
// fade-ins are no boundary: their colours may reach the picture's before their last step.
// Run by scripts/measure-window.
//   quorbel_window_rhythm DATA_DIRECTORY
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "spawned_program.h"
#include "tests/support/show_schedule.h"
#include "virtual_display.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace testing_support;

// The picture, but for the cell where the cursor stands once the show has ended (column 1,
// row 11): the cursor comes back with the information picture's last step and blinks.
bool showsInformationPicture(const std::optional<e2e::WindowPixels>& shown, const e2e::WindowPixels& expected) {
  if (!shown || shown->width != expected.width || shown->height != expected.height) {
    return false;
  }
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      const bool cursorCell = x < 9 && y >= 10 * 16 && y < 11 * 16;
      const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(expected.width) + static_cast<size_t>(x)) * 3;
      if (!cursorCell && (shown->rgb[at] != expected.rgb[at] || shown->rgb[at + 1] != expected.rgb[at + 1] ||
                          shown->rgb[at + 2] != expected.rgb[at + 2])) {
        return false;
      }
    }
  }
  return true;
}

bool anyLit(const std::optional<e2e::WindowPixels>& shown) {
  if (!shown) {
    return false;
  }
  for (const uint8_t value : shown->rgb) {
    if (value != 0) {
      return true;
    }
  }
  return false;
}

template <typename Ready>
std::optional<Clock::time_point> pollUntil(Ready ready) {
  const auto deadline = Clock::now() + std::chrono::seconds(90);
  while (Clock::now() < deadline) {
    if (ready()) {
      return Clock::now();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return std::nullopt;
}

void report(const char* what, Clock::time_point from, Clock::time_point to, uint64_t designedMicros) {
  const double measured = std::chrono::duration<double>(to - from).count();
  const double designed = static_cast<double>(designedMicros) / 1e6;
  std::printf("%-44s %8.3f s   designed %8.3f s   ratio %.4f\n", what, measured, designed, measured / designed);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorbel_window_rhythm DATA_DIRECTORY\n");
    return 2;
  }
  const fs::path data = fs::absolute(argv[1]);
  const fs::path pictures = fs::temp_directory_path() / ("quorbel-rhythm-" + std::to_string(::getpid()));
  if (e2e::runToEnd({QUORBEL_RENDER_PROGRAM, "--data-dir", data.string(), pictures.string()}) != 0) {
    std::fprintf(stderr, "quorbel_window_rhythm: quorbel-render failed\n");
    return 1;
  }
  const e2e::WindowPixels info = e2e::readPng(pictures / "info.png");
  fs::remove_all(pictures);

  e2e::VirtualDisplay display;
  e2e::SpawnOptions options;
  options.directory = data;
  options.setEnv = {{"DISPLAY", display.name()}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}};
  e2e::SpawnedProgram program({QUORBEL_WINDOW_PROGRAM, "--aspect=square", "--scale=1"}, options);
  const std::optional<unsigned long> window = display.waitForWindow("Quorbel");
  if (!window) {
    std::fprintf(stderr, "quorbel_window_rhythm: no window\n");
    return 1;
  }
  // Every key of the show at once, typed ahead: it runs on its schedule alone.
  const std::string environment = "DISPLAY=" + display.name();
  e2e::runToEnd({"env", environment, "xdotool", "windowfocus", std::to_string(*window), "key", "space", "Escape",
                 "space", "space"});
  const auto lit = pollUntil([&] { return anyLit(display.capture(*window)); });
  const auto infoShown =
      lit ? pollUntil([&] { return showsInformationPicture(display.capture(*window), info); }) : std::nullopt;
  if (!infoShown) {
    std::fprintf(stderr, "quorbel_window_rhythm: the show did not reach its information picture\n");
    return 1;
  }
  // From the first fade-in step of the first caption to the last of the information
  // picture: five fade-outs, four fast and two slow fade-ins, two captions' pauses.
  report("first caption lit -> information picture", *lit, *infoShown,
         5 * FadeOutMicros + 4 * FastFadeInMicros + 2 * SlowFadeInMicros + 2 * CaptionMicros);
  return 0;
}
