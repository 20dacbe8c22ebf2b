// SPDX-License-Identifier: GPL-2.0-or-later
// quorbel-window on a virtual X server of each test's own: real key events (xdotool, XTEST)
// play the whole show, every key wait is compared pixel for pixel with quorbel-render's
// picture of it, and the ways out give their exit codes. Every wait is a bounded poll.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "frontends/raster/area_resampler.h"
#include "frontends/raster/screen_raster.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/frame.h"
#include "spawned_program.h"
#include "tests/support/processes.h"
#include "virtual_display.h"

namespace {

namespace fs = std::filesystem;
using e2e::differingPixels;
using e2e::readPng;
using e2e::SpawnedProgram;
using e2e::VirtualDisplay;
using e2e::WindowPixels;
using namespace std::chrono_literals;

constexpr const char* Program = QUORBEL_WINDOW_PROGRAM;
constexpr const char* Renderer = QUORBEL_RENDER_PROGRAM;
constexpr const char* Title = "Quorbel";

// `picture` shown with every pixel as a `factor` x `factor` block, in the middle of a black
// area of `width` x `height`.
WindowPixels blownUp(const WindowPixels& picture, int factor, int width, int height) {
  WindowPixels result{width, height,
                      std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 3)};
  const int left = (width - picture.width * factor) / 2;
  const int top = (height - picture.height * factor) / 2;
  for (int y = 0; y < picture.height * factor; ++y) {
    for (int x = 0; x < picture.width * factor; ++x) {
      const std::ptrdiff_t from = (std::ptrdiff_t{y / factor} * picture.width + x / factor) * 3;
      const std::ptrdiff_t to = (std::ptrdiff_t{y + top} * width + x + left) * 3;
      std::copy_n(picture.rgb.begin() + from, 3, result.rgb.begin() + to);
    }
  }
  return result;
}

bool anyLitPixel(const WindowPixels& pixels) {
  for (const uint8_t value : pixels.rgb) {
    if (value != 0) {
      return true;
    }
  }
  return false;
}

class ShowInWindow : public testing::Test {
 protected:
  ShowInWindow() {
    directory_ = fs::temp_directory_path() / ("quorbel-window-e2e-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(directory_);
    fs::create_directories(directory_);
    std::ofstream text(directory_ / "Quorbel.dat", std::ios::binary);
    for (int line = 1; line <= 40; ++line) {
      char row[32];
      std::snprintf(row, sizeof row, "Line %03d of the window's test\r\n", line);
      text << row;
    }
  }
  ~ShowInWindow() override {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  // Standard output goes to stdout.txt unless `standardOutput` names another file (a
  // terminal's, for one).
  // DISPLAY is the display's name unless `displayName` names one of its screens.
  std::unique_ptr<SpawnedProgram> start(VirtualDisplay& display, std::vector<std::string> arguments,
                                        const fs::path& standardOutput = {},
                                        const std::string& displayName = {}) const {
    arguments.insert(arguments.begin(), Program);
    e2e::SpawnOptions options;
    options.directory = directory_;
    options.setEnv = {{"DISPLAY", displayName.empty() ? display.name() : displayName},
                      {"SDL_VIDEODRIVER", "x11"},
                      {"SDL_AUDIODRIVER", "dummy"},
                      {"ASAN_OPTIONS", e2e::asanOptionsWithoutLeakCheck()}};
    options.standardOutput = standardOutput.empty() ? directory_ / "stdout.txt" : standardOutput;
    options.standardError = directory_ / "stderr.txt";
    return std::make_unique<SpawnedProgram>(arguments, options);
  }

  // Whether the show's window, once `display` has one, lights up: its first caption is on
  // the screen and the show is under way.
  static bool showUnderWay(VirtualDisplay& display, unsigned long window) {
    return waitUntil([&] {
      const std::optional<WindowPixels> shown = display.capture(window);
      return shown && anyLitPixel(*shown);
    });
  }

  // quorbel-render's picture of a key wait ("title", "viewer", "logo", "info") over the
  // test's own text; empty when it could not be drawn or read. The renderer draws the whole
  // show's movie too, which takes a while under the sanitizers on a busy machine.
  // `aspect` is quorbel-render's option: "square" (720x400) or "4:3" (720x540).
  WindowPixels renderedPicture(const std::string& name, const std::string& aspect = "square") const {
    const fs::path pictures = directory_ / ("pictures-" + std::string(aspect == "4:3" ? "4x3" : aspect));
    if (!fs::exists(pictures / "info.png") &&
        e2e::runToEnd({Renderer, "--data-dir", directory_.string(), "--aspect=" + aspect, pictures.string()}, 120s) !=
            0) {
      return {};
    }
    return readPng(pictures / (name + ".png"));
  }

  std::string standardOutput() const { return testing_support::readFile(directory_ / "stdout.txt"); }
  std::string standardError() const { return testing_support::readFile(directory_ / "stderr.txt"); }

  // Real key events: the window gets the focus, then XTEST types the key as a keyboard would.
 public:
  static void pressKey(const VirtualDisplay& display, unsigned long window, const std::string& key) {
    const std::string environment = "DISPLAY=" + display.name();
    EXPECT_EQ(e2e::runToEnd({"env", environment, "xdotool", "windowfocus", std::to_string(window), "key", key}), 0)
        << "xdotool " << key;
  }

 protected:
  // Polls the window until it shows `expected` exactly; the last capture's difference then.
  static size_t waitForPicture(VirtualDisplay& display, unsigned long window, const WindowPixels& expected,
                               std::chrono::milliseconds limit = 60s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    size_t differing = 0;
    do {
      const std::optional<WindowPixels> shown = display.capture(window);
      differing = shown ? differingPixels(*shown, expected) : expected.rgb.size() / 3;
      if (differing == 0) {
        return 0;
      }
      std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return differing;
  }

  static bool waitUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit = 60s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
      if (std::chrono::steady_clock::now() >= deadline) {
        return false;
      }
      std::this_thread::sleep_for(50ms);
    }
    return true;
  }

  // The window's first row of cells, once it shows `expected` there (polled); false otherwise.
  static bool firstRowShows(VirtualDisplay& display, unsigned long window, const WindowPixels& expected) {
    return waitUntil([&] {
      std::optional<WindowPixels> shown = display.capture(window);
      if (!shown) {
        return false;
      }
      shown->height = 16;
      shown->rgb.resize(size_t{720} * 16 * 3);
      return differingPixels(*shown, expected) == 0;
    });
  }

  fs::path directory_;
};

TEST_F(ShowInWindow, ShowsEveryKeyWaitAsTheRendererDrawsItAndRealKeysPlayItToExitZero) {
  ASSERT_EQ(renderedPicture("title").width, 720) << "quorbel-render's title picture";  // drawn before the show starts
  VirtualDisplay display;
  const auto program = start(display, {"--aspect=square", "--scale=1"});
  const std::optional<unsigned long> window = display.waitForWindow(Title);
  ASSERT_TRUE(window) << standardError();

  // Each key wait, and the key that ends it.
  for (const auto& [picture, key] : {std::pair{"title", "space"}, std::pair{"viewer", "Escape"},
                                     std::pair{"logo", "Return"}, std::pair{"info", "x"}}) {
    const WindowPixels expected = renderedPicture(picture);
    ASSERT_EQ(expected.width, 720) << picture;
    ASSERT_EQ(waitForPicture(display, *window, expected), 0u) << "pixels unlike quorbel-render's " << picture;
    pressKey(display, *window, key);
  }
  // The show has ended: the information picture stays until a key.
  pressKey(display, *window, "space");
  EXPECT_EQ(program->waitForExit(30s), 0);
  EXPECT_EQ(standardOutput(), "");
}

TEST_F(ShowInWindow, ResizedWithSquarePixelsItShowsTheLargestWholeMultipleInTheMiddle) {
  const WindowPixels title = renderedPicture("title");
  ASSERT_EQ(title.width, 720) << "quorbel-render's title picture";
  VirtualDisplay display(1600, 1200);
  const auto program = start(display, {"--aspect=square", "--scale=1"});
  const std::optional<unsigned long> window = display.waitForWindow(Title);
  ASSERT_TRUE(window) << standardError();
  const std::string id = std::to_string(*window);
  // 1500x850 holds the screen twice, with black bars of 30 and 25 pixels around it.
  ASSERT_EQ(e2e::runToEnd({"env", "DISPLAY=" + display.name(), "xdotool", "windowmove", id, "0", "0", "windowsize", id,
                           "1500", "850"}),
            0);
  EXPECT_EQ(waitForPicture(display, *window, blownUp(title, 2, 1500, 850)), 0u);
}

TEST_F(ShowInWindow, F11AndAltEnterSwitchToFullScreenAndBack) {
  const WindowPixels title = renderedPicture("title");
  ASSERT_EQ(title.width, 720) << "quorbel-render's title picture";
  VirtualDisplay display(1600, 1200);
  display.startWindowManager();
  const auto program = start(display, {"--aspect=square", "--scale=1"});
  // openbox announces itself before it has read its theme and fonts, and maps the first
  // window only then: on a small, busy machine that has taken more than half a minute.
  const std::optional<unsigned long> window = display.waitForWindow(Title, 120s);
  ASSERT_TRUE(window) << standardError();
  ASSERT_EQ(waitForPicture(display, *window, title), 0u) << "the title picture in the window";
  for (const char* key : {"F11", "alt+Return"}) {
    pressKey(display, *window, key);
    EXPECT_EQ(waitForPicture(display, *window, blownUp(title, 2, 1600, 1200)), 0u) << key << ": the whole display";
    pressKey(display, *window, key);
    EXPECT_EQ(waitForPicture(display, *window, title), 0u) << key << " again: the window as it was";
  }
  EXPECT_TRUE(program->running()) << "neither key reaches the show";
}

// `picture` (720x400) resampled as the window shows it at 4:3 in `width` x `height`.
WindowPixels resampled(const WindowPixels& picture, int width, int height) {
  raster::AreaResampler resampler;
  resampler.prepare(static_cast<size_t>(width), static_cast<size_t>(height));
  WindowPixels result{width, height,
                      std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 3)};
  resampler.resample(
      std::span<const platform::Rgb8, raster::ScreenPixels>{reinterpret_cast<const platform::Rgb8*>(picture.rgb.data()),
                                                            raster::ScreenPixels},
      result.rgb.data(), static_cast<size_t>(width) * 3);
  return result;
}

// At 720x540 the window shows quorbel-render's 4:3 picture pixel for pixel; at twice that
// the screen resampled to 1440x1080, not a picture smoothed or repeated by the renderer.
TEST_F(ShowInWindow, OpensAtTheFourByThreeOfAVgaMonitorByDefaultAsTheRendererDrawsIt) {
  const WindowPixels title = renderedPicture("title", "4:3");
  ASSERT_EQ(title.height, 540) << "quorbel-render's 4:3 title picture";
  const WindowPixels square = renderedPicture("title");
  ASSERT_EQ(square.height, 400) << "quorbel-render's title picture";
  for (const auto& [scale, expected] : {std::pair{1, title}, std::pair{2, resampled(square, 1440, 1080)}}) {
    VirtualDisplay display(1600, 1200);
    const auto program = start(display, {"--scale=" + std::to_string(scale)});
    const std::optional<unsigned long> window = display.waitForWindow(Title);
    ASSERT_TRUE(window) << standardError();
    EXPECT_EQ(waitForPicture(display, *window, expected), 0u) << "--scale=" << scale;
  }
}

struct WindowGone {
  const char* name;
  void (VirtualDisplay::*take)(unsigned long window);
};

void PrintTo(const WindowGone& row, std::ostream* out) { *out << row.name; }

class WindowGoneMidShow : public ShowInWindow, public testing::WithParamInterface<WindowGone> {};

// Closed as a window manager's close button does, or destroyed from outside.
TEST_P(WindowGoneMidShow, EndsTheShowWithExit255) {
  VirtualDisplay display;
  const auto program = start(display, {});
  const std::optional<unsigned long> window = display.waitForWindow(Title);
  ASSERT_TRUE(window) << standardError();
  ASSERT_TRUE(showUnderWay(display, *window));
  (display.*GetParam().take)(*window);
  EXPECT_EQ(program->waitForExit(30s), 255) << standardError();
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowGoneMidShow,
                         testing::Values(WindowGone{"Closed", &VirtualDisplay::requestClose},
                                         WindowGone{"DestroyedFromOutside", &VirtualDisplay::destroy}),
                         [](const testing::TestParamInfo<WindowGone>& row) { return std::string(row.param.name); });

struct WayOutWhileLoading {
  const char* name;
  std::function<void(VirtualDisplay&, unsigned long window, pid_t)> take;
};

void PrintTo(const WayOutWhileLoading& row, std::ostream* out) { *out << row.name; }

class WindowLoadingAHugeFile : public ShowInWindow, public testing::WithParamInterface<WayOutWhileLoading> {};

// A file of 4 TiB, sparse, whose zeros make one line: the loader reads its dropped tail to
// the end, for far longer than any test runs. Every way out ends the show while it loads.
TEST_P(WindowLoadingAHugeFile, EndsWithExit255) {
  const WindowPixels title = renderedPicture("title");
  ASSERT_FALSE(title.rgb.empty());
  fs::resize_file(directory_ / "Quorbel.dat", uintmax_t{4} << 40);
  VirtualDisplay display;
  const auto program = start(display, {"--aspect=square", "--scale=1"});
  const std::optional<unsigned long> window = display.waitForWindow(Title);
  ASSERT_TRUE(window) << standardError();
  ASSERT_EQ(waitForPicture(display, *window, title), 0u) << "the title never stood";
  // Space answers the title's wait; the viewer clears the screen and loads.
  pressKey(display, *window, "space");
  ASSERT_TRUE(waitUntil([&] {
    const std::optional<WindowPixels> shown = display.capture(*window);
    return shown && !anyLitPixel(*shown);
  })) << "the viewer never began";
  GetParam().take(display, *window, program->pid());
  EXPECT_EQ(program->waitForExit(30s), 255) << standardError();
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayOut, WindowLoadingAHugeFile,
    testing::Values(
        WayOutWhileLoading{"Close",
                           [](VirtualDisplay& display, unsigned long window, pid_t) { display.requestClose(window); }},
        WayOutWhileLoading{"CtrlC", [](VirtualDisplay& display, unsigned long window,
                                       pid_t) { ShowInWindow::pressKey(display, window, "ctrl+c"); }},
        WayOutWhileLoading{"SIGTERM", [](VirtualDisplay&, unsigned long, pid_t pid) { ::kill(pid, SIGTERM); }},
        WayOutWhileLoading{"SIGINT", [](VirtualDisplay&, unsigned long, pid_t pid) { ::kill(pid, SIGINT); }}),
    [](const testing::TestParamInfo<WayOutWhileLoading>& row) { return std::string(row.param.name); });

struct StopSignal {
  const char* name;
  int signalNumber;
  bool serverFrozen;  // stopped as a stalled `ssh -X` leaves it: no answer ever comes
};

void PrintTo(const StopSignal& row, std::ostream* out) { *out << row.name; }

class StopSignalMidShow : public ShowInWindow, public testing::WithParamInterface<StopSignal> {};

// Each signal ends the show as a break, with the X server answering or frozen. The time
// to the end goes to the log: the watchdog's grace is well inside half a second, and a
// test on a shared machine measures its load as much.
TEST_P(StopSignalMidShow, EndsTheShowWithExit255) {
  VirtualDisplay display;
  const auto program = start(display, {});
  const std::optional<unsigned long> window = display.waitForWindow(Title);
  ASSERT_TRUE(window) << standardError();
  ASSERT_TRUE(showUnderWay(display, *window)) << "the show never began";
  if (GetParam().serverFrozen) {
    display.freeze();
  }
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_EQ(::kill(program->pid(), GetParam().signalNumber), 0);
  const std::optional<int> exitCode = program->waitForExit(30s);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
  RecordProperty("milliseconds_to_exit", static_cast<int>(took.count()));
  std::cout << GetParam().name << ": ended " << took.count() << " ms after the signal\n";
  display.thaw();
  EXPECT_EQ(exitCode, 255) << standardError();
}

INSTANTIATE_TEST_SUITE_P(EachSignal, StopSignalMidShow,
                         testing::Values(StopSignal{"SIGTERM", SIGTERM, false}, StopSignal{"SIGINT", SIGINT, false},
                                         StopSignal{"SIGHUP", SIGHUP, false},
                                         StopSignal{"SIGTERMWithTheServerFrozen", SIGTERM, true},
                                         StopSignal{"SIGINTWithTheServerFrozen", SIGINT, true},
                                         StopSignal{"SIGHUPWithTheServerFrozen", SIGHUP, true}),
                         [](const testing::TestParamInfo<StopSignal>& row) { return std::string(row.param.name); });

TEST_F(ShowInWindow, CtrlCEndsTheShowWithExit255AndTakesTheWindowAway) {
  VirtualDisplay display;
  const auto program = start(display, {});
  const std::optional<unsigned long> window = display.waitForWindow(Title);
  ASSERT_TRUE(window) << standardError();
  pressKey(display, *window, "ctrl+c");
  EXPECT_EQ(program->waitForExit(30s), 255) << standardError();
  EXPECT_FALSE(display.waitForWindow(Title, 100ms)) << "no window stays behind";
}

// The report's first row as the raster draws it: light grey on black at the top left.
WindowPixels reportRowPicture(std::string_view report) {
  platform::EmulatedPc pc;
  platform::Frame frame = platform::captureFrame(pc);
  frame.cursorStart = platform::CursorHiddenBit;
  for (size_t i = 0; i < report.size(); ++i) {
    frame.cells[platform::VgaAdapter::cellOffset(static_cast<uint8_t>(i), 0)] = static_cast<uint8_t>(report[i]);
  }
  const raster::Raster raster = raster::rasterizeFrame(frame);
  WindowPixels row{720, 16, {}};
  for (size_t i = 0; i < size_t{720} * 16; ++i) {
    row.rgb.insert(row.rgb.end(), {raster.pixels[i].red, raster.pixels[i].green, raster.pixels[i].blue});
  }
  return row;
}

constexpr std::string_view MissingFileReport = "Runtime error 002 at 0001:0047.";

// Standard output redirected to a file: the report goes there and the screen shows none, as
// DOS does; the screen keeps its last picture (the blank, faded-in viewer screen) until a key.
TEST_F(ShowInWindow, AFailedTextFileIsReportedIntoRedirectedStandardOutputAndNotOnTheScreen) {
  VirtualDisplay display;
  const auto program = start(display, {"--aspect=square", "--scale=1", (directory_ / "missing.txt").string()});
  const std::optional<unsigned long> window = display.waitForWindow(Title);
  ASSERT_TRUE(window) << standardError();
  pressKey(display, *window, "space");  // typed ahead: passes the title picture
  ASSERT_TRUE(waitUntil([&] { return standardOutput().rfind(MissingFileReport, 0) == 0; })) << standardOutput();
  EXPECT_TRUE(firstRowShows(display, *window, reportRowPicture(""))) << "the first row stays blank";
  EXPECT_TRUE(program->running()) << "the window keeps its screen until a key";
  pressKey(display, *window, "space");
  EXPECT_EQ(program->waitForExit(30s), 2);
}

// Standard output a terminal: the report is on the window's screen and in the terminal.
TEST_F(ShowInWindow, AFailedTextFileIsReportedOnTheScreenWhenStandardOutputIsATerminal) {
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  VirtualDisplay display;
  const auto program =
      start(display, {"--aspect=square", "--scale=1", (directory_ / "missing.txt").string()}, ::ptsname(terminal));
  const std::optional<unsigned long> window = display.waitForWindow(Title);
  ASSERT_TRUE(window) << standardError();
  pressKey(display, *window, "space");
  EXPECT_TRUE(firstRowShows(display, *window, reportRowPicture(MissingFileReport)))
      << "the report on the window's first row";
  std::string written(256, '\0');
  const ssize_t got = ::read(terminal, written.data(), written.size());
  written.resize(got > 0 ? static_cast<size_t>(got) : 0);
  EXPECT_EQ(written.rfind(MissingFileReport, 0), 0u) << written;
  pressKey(display, *window, "space");
  EXPECT_EQ(program->waitForExit(30s), 2);
  ::close(terminal);
}

// The opening size counts the window manager's frame: on a 1920x1080 desktop the 4:3 picture
// is 1440x1080 without one, and with openbox's title bar the largest 4:3 that fits under it.
TEST_F(ShowInWindow, OpensAtTheLargestSizeThatFitsTheDesktopWithTheWindowsFrame) {
  VirtualDisplay bare(1920, 1080);
  const auto unframed = start(bare, {});
  const std::optional<unsigned long> alone = bare.waitForWindow(Title);
  ASSERT_TRUE(alone) << standardError();
  const std::optional<WindowPixels> big = bare.capture(*alone);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->width, 1440);
  EXPECT_EQ(big->height, 1080);

  VirtualDisplay managed(1920, 1080);
  managed.startWindowManager();
  const auto framed = start(managed, {});
  const std::optional<unsigned long> window = managed.waitForWindow(Title, 120s);
  ASSERT_TRUE(window) << standardError();
  std::optional<WindowPixels> shown;
  EXPECT_TRUE(waitUntil([&] {
    shown = managed.capture(*window);
    return shown && shown->height < 1080 && shown->width * 3 == shown->height * 4;
  })) << "the window with its title bar on a 1080-pixel desktop";
  ASSERT_TRUE(shown);
  EXPECT_GT(shown->width, 1280);
  EXPECT_GT(shown->height, 900);
}

// DISPLAY=:N.1 names the second screen: the window opens there, at the size that fits it.
TEST_F(ShowInWindow, OpensOnTheScreenThatDisplayNames) {
  for (const auto& [screen, width, height] : {std::tuple{1, 1440, 1080}, std::tuple{0, 1280, 960}}) {
    SCOPED_TRACE("screen " + std::to_string(screen));
    VirtualDisplay display(std::vector<VirtualDisplay::ScreenSize>{{1280, 1024}, {1920, 1080}});
    const auto program = start(display, {}, {}, display.name() + "." + std::to_string(screen));
    const std::optional<unsigned long> window = display.waitForWindow(Title, 30s, screen);
    ASSERT_TRUE(window) << standardError();
    EXPECT_FALSE(display.waitForWindow(Title, 0ms, 1 - screen)) << "a window on the other screen too";
    const std::optional<WindowPixels> shown = display.capture(*window);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width, width);
    EXPECT_EQ(shown->height, height);
  }
}

TEST_F(ShowInWindow, SaysOnOneLineThatAScaleTooLargeForTheDisplayIsCapped) {
  VirtualDisplay display;  // 1280x1024: the 4:3 picture fits once
  const auto program = start(display, {"--scale=2"});
  const std::optional<unsigned long> window = display.waitForWindow(Title);
  ASSERT_TRUE(window) << standardError();
  const std::optional<WindowPixels> shown = display.capture(*window);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->width, 720);
  ASSERT_TRUE(waitUntil([&] { return standardError().find('\n') != std::string::npos; })) << "no word of the cap";
  const std::string said = standardError();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("--scale=2 does not fit"), std::string::npos) << said;
  EXPECT_NE(said.find("opened at 1"), std::string::npos) << said;
}

TEST(WindowWithoutDisplay, SaysSoOnOneLineAndExitsWithOne) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> setEnv;
  };
  for (const Case& c : {Case{"no DISPLAY", {}}, Case{"a DISPLAY with no server", {{"DISPLAY", ":64999"}}}}) {
    const fs::path errors = fs::temp_directory_path() / ("quorbel-window-nodisplay-" + std::to_string(::getpid()));
    e2e::SpawnOptions options;
    options.setEnv = c.setEnv;
    options.setEnv.emplace_back("ASAN_OPTIONS", e2e::asanOptionsWithoutLeakCheck());
    options.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    options.standardError = errors;
    SpawnedProgram program({Program}, options);
    EXPECT_EQ(program.waitForExit(30s), 1) << c.name;
    const std::string message = testing_support::readFile(errors);
    EXPECT_EQ(message.rfind("quorbel-window: ", 0), 0u) << c.name << ": " << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << c.name << ": one line, not " << message;
    fs::remove(errors);
  }
}

}  // namespace
