// SPDX-License-Identifier: GPL-2.0-or-later
// The show in real terminal emulators, judged by what a person sees: each terminal on a
// virtual X server of the test's own, its window's pixels read from the server. One
// session per terminal runs the show twice: first in a colour form chosen on the command
// line (24-bit where the terminal has it) as the picture to compare with, then as started
// plainly, with the terminal's palette asked for before and after that run.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "screen_watch.h"
#include "spawned_program.h"
#include "terminal_emulator.h"
#include "tests/support/processes.h"
#include "tests/support/show_fixture.h"
#include "virtual_display.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* Program = QUORBEL_PROGRAM;
constexpr const char* PaletteProbe = QUORBEL_PALETTE_PROBE;

// The title's slow fade-in lasts 4.5 s. A terminal that does not draw palette changes
// shows no change during it, so only a picture unchanged for longer is taken as the
// title's key wait. The waits after it are found sooner: a key pressed early waits for
// its wait in the show's type-ahead.
constexpr auto TitleStillFor = 5s;
constexpr auto LaterWaitStillFor = 2500ms;
constexpr auto HoldWithoutKey = 2s;
// A key the window did not react to within this is pressed again.
constexpr auto ReactionLimit = 6s;
constexpr auto ShowLimit = 240s;
// The frame of a few pixels around the cells, and the rest of a cell's width or height
// where the window is not a whole number of them, is filled with the terminal's own
// background: 2 pixels in xterm (xterm(1), internalBorder), mlterm (mlterm(1), --border),
// urxvt and st (measured: 80 cells and 4 pixels wide). The title is compared inside it,
// with room only for the odd pixel that font smoothing draws differently.
constexpr int TerminalBorder = 3;
constexpr double TitleMeanDifference = 1.0;  // of 255, per channel
constexpr double TitleShareFarOff = 0.005;
// The show has four key waits: the title, the pager, the logo and the information picture.
constexpr int KeyWaits = 4;

struct TerminalCase {
  e2e::TerminalSetup setup;
  // The fewest distinct brightness levels the title's fade-in must show: its 50 steps
  // raise each colour by one 6-bit level, and the last 10 change nothing visible, so a
  // terminal that shows every step shows about 40.
  int fadeLevels;
  // The colour form the plainly started title is compared with: the one that shows the
  // VGA colours exactly where the terminal has it.
  const char* referenceColour;
  const char* whyFewerLevels;
};

// GNU screen 4.9 passes no palette changes and drops 24-bit colours (measured: the 24-bit
// run's cells show in xterm's default colours; its TERM is "screen", 8 colours, and only
// screen 5 brought a `truecolor` command): the 16 text colours are what it shows.
constexpr const char* ScreenDepth =
    "GNU screen shows only the 16 text colours, so the fade steps through the nearest of them";

const TerminalCase Cases[] = {
    {e2e::TerminalSetup::Xterm, 20, "24bit", nullptr},
    {e2e::TerminalSetup::RxvtUnicode, 20, "24bit", nullptr},
    {e2e::TerminalSetup::St, 20, "24bit", nullptr},
    {e2e::TerminalSetup::Mlterm, 20, "24bit", nullptr},
    {e2e::TerminalSetup::Sakura, 20, "24bit", nullptr},
    {e2e::TerminalSetup::Kitty, 20, "24bit", nullptr},
    {e2e::TerminalSetup::Alacritty, 20, "24bit", nullptr},
    {e2e::TerminalSetup::TmuxInXterm, 20, "24bit", nullptr},
    {e2e::TerminalSetup::ScreenInXterm, 4, "16", ScreenDepth},
};

// Names the case in test listings instead of its bytes.
void PrintTo(const TerminalCase& terminalCase, std::ostream* out) { *out << e2e::nameOf(terminalCase.setup); }

bool holdsLine(const std::filesystem::path& path) {
  return testing_support::readFile(path).find('\n') != std::string::npos;
}

bool waitForFile(const std::filesystem::path& path, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
  }
  return std::filesystem::exists(path);
}

// What one run of the show looked like from its start to its end.
struct WatchedShow {
  std::vector<e2e::WindowPixels> waits;  // each still picture that a key was pressed for
  std::optional<bool> titleHeldWithoutKey;
  std::vector<double> brightnessUntilTitle;
  int keysPressed = 0;
  bool ended = false;
};

// Watches a run of the show until `status` holds its exit code: at each still picture
// Escape is pressed once (it answers every wait), and again only when nothing changed.
WatchedShow watchShow(e2e::ScreenWatch& watch, const std::filesystem::path& status, bool checkHolding) {
  WatchedShow show;
  const auto ended = [&] { return holdsLine(status); };
  const auto deadline = std::chrono::steady_clock::now() + ShowLimit;
  while (!ended() && std::chrono::steady_clock::now() < deadline) {
    const bool title = show.waits.empty();
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const std::optional<e2e::WindowPixels> still =
        watch.waitUntilStill(title ? TitleStillFor : LaterWaitStillFor, left, ended,
                             title && checkHolding ? &show.brightnessUntilTitle : nullptr);
    if (!still) {
      break;
    }
    show.waits.push_back(*still);
    if (title && checkHolding) {
      show.titleHeldWithoutKey = watch.staysAs(*still, HoldWithoutKey);
    }
    for (int attempt = 0; attempt < 3 && !ended(); ++attempt) {
      watch.pressKey("Escape");
      ++show.keysPressed;
      if (watch.waitForChange(*still, ReactionLimit, ended)) {
        break;
      }
    }
  }
  show.ended = ended();
  return show;
}

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

class TerminalScreens : public testing::TestWithParam<TerminalCase> {
 protected:
  // Keeps a picture that a check did not like beside the test's other output.
  void keep(const e2e::WindowPixels& picture, const std::string& what) {
    const std::filesystem::path folder = std::filesystem::current_path() / "terminal-screens";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / (e2e::nameOf(GetParam().setup) + "-" + what + ".png");
    e2e::writePng(picture, file);
    std::cout << "kept " << file.string() << "\n";
  }
  void keep(const std::vector<double>& brightness, const std::string& what) {
    const std::filesystem::path folder = std::filesystem::current_path() / "terminal-screens";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / (e2e::nameOf(GetParam().setup) + "-" + what + ".txt");
    std::ofstream out(file);
    for (const double value : brightness) {
      out << value << "\n";
    }
    std::cout << "kept " << file.string() << "\n";
  }
};

TEST_P(TerminalScreens, ShowsTheTitleFadeAndKeyWaitsAndGivesThePaletteBack) {
  const TerminalCase& terminalCase = GetParam();
  const std::string name = e2e::nameOf(terminalCase.setup);
  if (const std::optional<std::string> missing = e2e::missingProgramOf(terminalCase.setup)) {
    if (testing_support::runningInCi()) {
      FAIL() << *missing << " was not found when the tests were built, and CI runs every case";
    }
    GTEST_SKIP() << *missing << " was not found when the tests were built";
  }
  // Should the X server go away, Xlib says so and ends the test rather than a write to
  // its socket killing it without a word.
  std::signal(SIGPIPE, SIG_IGN);
  e2e::VirtualDisplay display;
  testing_support::TemporaryDirectory directory;
  directory.writeFile("Quorbel.dat", testing_support::crlfLines(60));
  const std::filesystem::path& here = directory.path();
  const std::filesystem::path referenceStatus = here / "reference-status";
  const std::filesystem::path status = here / "status";
  const std::filesystem::path paletteBefore = here / "palette-before";
  const std::filesystem::path paletteAfter = here / "palette-after";
  // One terminal session for both runs and the probes around the plain one. Each probe's
  // answer appears under its name only once complete.
  const std::filesystem::path report = here / "terminal-report";
  directory.writeFile("session.sh", std::string(Program) + " --terminal-report > " + quoted(report) + "\n" + Program +
                                        " --colour=" + terminalCase.referenceColour + "; echo $? > " +
                                        quoted(referenceStatus) + "\n" + PaletteProbe + " > " + quoted(paletteBefore) +
                                        ".part && mv " + quoted(paletteBefore) + ".part " + quoted(paletteBefore) +
                                        "\n" + Program + "; echo $? > " + quoted(status) + "\n" + PaletteProbe + " > " +
                                        quoted(paletteAfter) + ".part && mv " + quoted(paletteAfter) + ".part " +
                                        quoted(paletteAfter) + "\n");
  const std::string title = "quorbel in " + name;
  const e2e::TerminalLaunch launch =
      e2e::launchOf(terminalCase.setup, display.name(), title, here / "session.sh", here);
  e2e::SpawnOptions options = launch.options;
  options.standardError = here / "terminal-errors";
  e2e::SpawnedProgram terminal(launch.argv, options);
  const std::optional<unsigned long> window = display.waitForWindow(title, 60s);
  ASSERT_TRUE(window.has_value()) << name << " did not open a window titled \"" << title
                                  << "\": " << testing_support::readFile(options.standardError);
  e2e::ScreenWatch watch(display, *window);

  const WatchedShow reference = watchShow(watch, referenceStatus, false);
  // What the show found and chose in this terminal, for the log (docs/terminal.md's table).
  const std::string reported = testing_support::readFile(report);
  std::cout << name << ": terminal report:\n" << reported;
  EXPECT_NE(reported.find("\nbecause: "), std::string::npos) << "--terminal-report says why it chose its colours";
  if (!reference.ended && !reference.waits.empty()) {
    keep(reference.waits.back(), std::string(terminalCase.referenceColour) + "-last-still");
  }
  ASSERT_TRUE(reference.ended) << "the " << terminalCase.referenceColour
                               << " run did not end: " << reference.waits.size() << " still pictures, "
                               << reference.keysPressed << " keys pressed"
                               << (watch.lostWindow() ? ", the window was lost" : "") << "; " << name
                               << (terminal.running() ? " still runs" : " has ended")
                               << "; it said: " << testing_support::readFile(options.standardError);
  ASSERT_EQ(testing_support::readFile(referenceStatus), "0\n") << "the " << terminalCase.referenceColour << " run";
  ASSERT_FALSE(reference.waits.empty());
  ASSERT_TRUE(waitForFile(paletteBefore, 60s)) << "the palette probe before the plain run did not finish";

  const WatchedShow plain = watchShow(watch, status, true);
  if (!plain.ended && !plain.waits.empty()) {
    keep(plain.waits.back(), "plain-last-still");
  }
  ASSERT_TRUE(plain.ended) << "the plain run did not end on Escape: " << plain.waits.size() << " still pictures, "
                           << plain.keysPressed << " keys pressed"
                           << (watch.lostWindow() ? ", the window was lost" : "") << "; " << name
                           << (terminal.running() ? " still runs" : " has ended")
                           << "; it said: " << testing_support::readFile(options.standardError);
  EXPECT_EQ(testing_support::readFile(status), "0\n") << "the plain run's exit code";

  // The title at its key wait as in the reference form, but for font smoothing.
  ASSERT_FALSE(plain.waits.empty()) << "the plain run never held still";
  const e2e::PictureDifference difference =
      e2e::differenceBetween(plain.waits.front(), reference.waits.front(), TerminalBorder);
  RecordProperty("title_mean_channel_difference", std::to_string(difference.meanChannelDifference));
  RecordProperty("title_share_far_off", std::to_string(difference.shareOfPixelsFarOff));
  std::cout << name << ": title against --colour=" << terminalCase.referenceColour << ": mean channel difference "
            << difference.meanChannelDifference << ", share of pixels far off " << difference.shareOfPixelsFarOff
            << "; brightness " << e2e::meanBrightness(plain.waits.front()) << " against "
            << e2e::meanBrightness(reference.waits.front()) << "\n";
  const bool titleAsReference =
      difference.meanChannelDifference <= TitleMeanDifference && difference.shareOfPixelsFarOff <= TitleShareFarOff;
  EXPECT_TRUE(titleAsReference) << "the plainly started title differs from --colour=" << terminalCase.referenceColour
                                << ": mean channel difference " << difference.meanChannelDifference << ", "
                                << 100 * difference.shareOfPixelsFarOff << "% of pixels off by more than "
                                << e2e::PictureDifference::FarOff;
  if (!titleAsReference) {
    keep(plain.waits.front(), "plain-title");
    keep(reference.waits.front(), std::string(terminalCase.referenceColour) + "-title");
  }

  // The fade-in seen as steps.
  const std::vector<double> fadeIn = e2e::risingRunAtEnd(plain.brightnessUntilTitle);
  const int levels = e2e::distinctFadeLevels(fadeIn);
  RecordProperty("title_fade_levels", levels);
  std::cout << name << ": title fade-in: " << levels << " brightness levels in " << fadeIn.size() << " of "
            << plain.brightnessUntilTitle.size() << " screenshots, from " << (fadeIn.empty() ? 0.0 : fadeIn.front())
            << " to " << (fadeIn.empty() ? 0.0 : fadeIn.back()) << "\n";
  EXPECT_GE(levels, terminalCase.fadeLevels)
      << "the title's fade-in" << (terminalCase.whyFewerLevels ? std::string(": ") + terminalCase.whyFewerLevels : "");
  if (levels < terminalCase.fadeLevels) {
    keep(plain.brightnessUntilTitle, "brightness-until-title");
  }

  // Every key wait holds until its key.
  EXPECT_EQ(plain.titleHeldWithoutKey, std::optional<bool>(true)) << "the title changed without a key";
  EXPECT_EQ(plain.waits.size(), static_cast<size_t>(KeyWaits))
      << "still pictures that needed a key in the plain run (" << plain.keysPressed << " keys pressed)";

  // The palette answers as before the show.
  ASSERT_TRUE(waitForFile(paletteAfter, 60s)) << "the palette probe after the plain run did not finish";
  const std::string before = testing_support::readFile(paletteBefore);
  const std::string after = testing_support::readFile(paletteAfter);
  RecordProperty("palette_answered", before.find(" rgb:") != std::string::npos ? "yes" : "no");
  std::cout << name << ": palette before the show:\n" << before;
  EXPECT_EQ(after, before) << "the palette after the show";
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalScreens, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TerminalCase>& parameter) {
                           return e2e::nameOf(parameter.param.setup);
                         });

struct PixelColour {
  int red;
  int green;
  int blue;
};

// The share of the pixels inside `border` within `tolerance` of `colour` on every channel.
double shareOfColour(const e2e::WindowPixels& picture, const PixelColour& colour, int border, int tolerance = 8) {
  size_t matching = 0;
  size_t counted = 0;
  for (int y = border; y < picture.height - border; ++y) {
    for (int x = border; x < picture.width - border; ++x) {
      const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 3;
      const auto near = [tolerance](uint8_t value, int wanted) { return std::abs(value - wanted) <= tolerance; };
      if (near(picture.rgb[at], colour.red) && near(picture.rgb[at + 1], colour.green) &&
          near(picture.rgb[at + 2], colour.blue)) {
        ++matching;
      }
      ++counted;
    }
  }
  return counted == 0 ? 0 : static_cast<double>(matching) / static_cast<double>(counted);
}

// A user's xterm as themes leave it: slot 0 not black, and the cursor hidden before the
// show. The picture left standing after the show keeps the VGA's black, the palette given
// back all the same, and the cursor stays hidden until the shell shows it again (which,
// in a cursor colour of its own, also shows that the cursor would be seen).
TEST(ThemedXterm, KeepsTheStandingPictureBlackAndAHiddenCursorHidden) {
  if (const std::optional<std::string> missing = e2e::missingProgramOf(e2e::TerminalSetup::Xterm)) {
    if (testing_support::runningInCi()) {
      FAIL() << *missing << " was not found when the tests were built, and CI runs every case";
    }
    GTEST_SKIP() << *missing << " was not found when the tests were built";
  }
  constexpr PixelColour ThemedSlot0{0x30, 0x30, 0x60};
  constexpr PixelColour CursorColour{0xFF, 0x00, 0xFF};
  std::signal(SIGPIPE, SIG_IGN);
  e2e::VirtualDisplay display;
  testing_support::TemporaryDirectory directory;
  directory.writeFile("Quorbel.dat", testing_support::crlfLines(60));
  const std::filesystem::path& here = directory.path();
  const std::filesystem::path status = here / "status";
  const std::filesystem::path showCursor = here / "show-cursor";
  // DECTCEM (xterm's ctlseqs): CSI ? 25 l hides the cursor, CSI ? 25 h shows it.
  directory.writeFile("session.sh", "printf '\\033[?25l'\n" + std::string(Program) + "; echo $? > " + quoted(status) +
                                        "\nwhile [ ! -e " + quoted(showCursor) + " ]; do sleep 0.1; done\n" +
                                        "printf '\\033[?25h'\nexec sleep 600\n");
  const std::string title = "quorbel in a themed xterm";
  e2e::TerminalLaunch launch =
      e2e::launchOf(e2e::TerminalSetup::Xterm, display.name(), title, here / "session.sh", here);
  // xterm(1), -xrm: a resource as an X resource file would give it.
  launch.argv.insert(launch.argv.begin() + 1, {"-xrm", "XTerm*color0: #303060", "-xrm", "XTerm*cursorColor: #ff00ff"});
  e2e::SpawnOptions options = launch.options;
  options.standardError = here / "terminal-errors";
  e2e::SpawnedProgram terminal(launch.argv, options);
  const std::optional<unsigned long> window = display.waitForWindow(title, 60s);
  ASSERT_TRUE(window.has_value()) << "xterm did not open: " << testing_support::readFile(options.standardError);
  e2e::ScreenWatch watch(display, *window);

  const WatchedShow show = watchShow(watch, status, false);
  ASSERT_TRUE(show.ended) << "the show did not end: " << show.waits.size() << " still pictures";
  EXPECT_EQ(testing_support::readFile(status), "0\n");
  const auto shownStill = [&watch] { return watch.waitUntilStill(LaterWaitStillFor, 30s, [] { return false; }); };
  const std::optional<e2e::WindowPixels> standing = shownStill();
  ASSERT_TRUE(standing.has_value()) << "the window never held still after the show";
  const double themed = shareOfColour(*standing, ThemedSlot0, TerminalBorder);
  const double black = shareOfColour(*standing, {0, 0, 0}, TerminalBorder);
  std::cout << "themed xterm: after the show " << 100 * black << "% of the pixels black, " << 100 * themed
            << "% in slot 0's colour\n";
  EXPECT_GT(black, 0.2) << "the picture stands in its black";
  EXPECT_LT(themed, 0.001) << "no black cell took slot 0's colour";
  EXPECT_EQ(shareOfColour(*standing, CursorColour, TerminalBorder, 0), 0.0) << "the cursor stays hidden";
  if (HasFailure()) {
    const std::filesystem::path kept = std::filesystem::current_path() / "terminal-screens";
    std::filesystem::create_directories(kept);
    e2e::writePng(*standing, kept / "themed-xterm-after-the-show.png");
    std::cout << "kept " << (kept / "themed-xterm-after-the-show.png").string() << "\n";
  }

  std::ofstream(showCursor) << "\n";
  const auto cursorSeen = [&] {
    const std::optional<e2e::WindowPixels> shown = display.capture(*window);
    return shown && shareOfColour(*shown, CursorColour, TerminalBorder, 0) > 0.0;
  };
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!cursorSeen() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(cursorSeen()) << "shown again by the shell, the cursor is seen: its absence above was the cursor hidden";
}

}  // namespace
