// SPDX-License-Identifier: GPL-2.0-or-later
// quorbel-window on a virtual display of its own against the table: at every key wait and
// at the end the window's pixels are the raster of the headless machine's frame (at the end
// in either phase of the cursor's blink), keys come as real X key events, and the exit code
// and the report on standard output are the machine's.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "frontends/raster/screen_raster.h"
#include "tests/conformance/conformance_cases.h"
#include "tests/e2e/spawned_program.h"
#include "tests/e2e/virtual_display.h"
#include "tests/e2e/window_pixels.h"
#include "tests/support/processes.h"
#include "tests/support/show_fixture.h"

namespace {

using conformance::ConformanceCase;
using e2e::differingPixels;
using e2e::WindowPixels;
using namespace std::chrono_literals;

// The Ctrl-C the show takes as the break key.
constexpr std::string_view BreakKey = "ctrl+c";

WindowPixels pixelsOf(const platform::Frame& frame) {
  const raster::Raster raster = raster::rasterizeFrame(frame);
  WindowPixels pixels{static_cast<int>(raster.width), static_cast<int>(raster.height), {}};
  pixels.rgb.reserve(raster.pixels.size() * 3);
  for (const platform::Rgb8& pixel : raster.pixels) {
    pixels.rgb.insert(pixels.rgb.end(), {pixel.red, pixel.green, pixel.blue});
  }
  return pixels;
}

// Polls the window until it shows one of `pictures`; the fewest pixels that differed then.
size_t waitForPicture(e2e::VirtualDisplay& display, unsigned long window, const std::vector<WindowPixels>& pictures) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  size_t fewest = SIZE_MAX;
  do {
    if (const std::optional<WindowPixels> shown = display.capture(window)) {
      for (const WindowPixels& picture : pictures) {
        fewest = std::min(fewest, differingPixels(*shown, picture));
      }
      if (fewest == 0) {
        return 0;
      }
    }
    std::this_thread::sleep_for(50ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return fewest;
}

class WindowConformance : public testing::TestWithParam<ConformanceCase> {};

TEST_P(WindowConformance, EveryScreenExitCodeAndReportMatchTheMachine) {
  const ConformanceCase& c = GetParam();
  // Standard output goes to a file: the window shows no report, as DOS shows none then.
  const render::ScriptedShow expected = conformance::referenceRun(c, render::StandardOutput::Redirected);
  ASSERT_EQ(expected.outcome.ending, platform::ProgramOutcome::Ending::Exited) << "the case's keys end the show";
  const std::vector<std::string> keys = conformance::keyNames(c);
  ASSERT_GE(keys.size(), expected.keyWaits.size());

  testing_support::TemporaryDirectory data;
  conformance::prepareData(c, data.path());
  e2e::VirtualDisplay display;
  e2e::SpawnOptions options;
  options.directory = data.path();
  options.setEnv = {{"DISPLAY", display.name()},
                    {"SDL_VIDEODRIVER", "x11"},
                    {"SDL_AUDIODRIVER", "dummy"},
                    {"ASAN_OPTIONS", e2e::asanOptionsWithoutLeakCheck()}};
  options.standardOutput = data.path() / "stdout.txt";
  options.standardError = data.path() / "stderr.txt";
  e2e::SpawnedProgram program({QUORBEL_WINDOW_PROGRAM, "--aspect=square", "--scale=1"}, options);
  const std::optional<unsigned long> window = display.waitForWindow("Quorbel");
  ASSERT_TRUE(window) << testing_support::readFile(options.standardError);
  const auto press = [&](const std::string& key) {
    EXPECT_EQ(e2e::runToEnd(
                  {"env", "DISPLAY=" + display.name(), "xdotool", "windowfocus", std::to_string(*window), "key", key}),
              0)
        << "xdotool " << key;
  };
  for (size_t wait = 0; wait < expected.keyWaits.size(); ++wait) {
    ASSERT_EQ(waitForPicture(display, *window, {pixelsOf(expected.keyWaits[wait])}), 0u) << "key wait " << wait + 1;
    press(conformance::xKeyFor(keys[wait], BreakKey));
  }
  // The window keeps the last screen until a key.
  // In its lit phase the cursor tells the end from a screen that only looks like it before
  // (a failure's cleared screen, with the report on standard output alone).
  platform::Frame end = expected.end;
  end.cursorBlinkOn = true;
  EXPECT_EQ(waitForPicture(display, *window, {pixelsOf(end)}), 0u) << "the end";
  press("space");
  EXPECT_EQ(program.waitForExit(30s), expected.outcome.exitCode) << testing_support::readFile(options.standardError);
  EXPECT_EQ(testing_support::readFile(options.standardOutput), expected.standardOutput);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowConformance, testing::ValuesIn(conformance::conformanceCases()),
                         [](const testing::TestParamInfo<ConformanceCase>& param) { return param.param.name; });

}  // namespace
