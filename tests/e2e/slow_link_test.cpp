// SPDX-License-Identifier: GPL-2.0-or-later
// The show over a link slower than its frames: the reader of the program's terminal takes
// about 16 KB a second, a quarter of what the title's fade-in makes in 24-bit colours. The
// show must skip the frames the link cannot carry instead of queueing them, and still end
// every fade on its last step. Only what arrives is checked, never how long it took.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frontends/terminal/frame_presenter.h"
#include "pty_relay.h"
#include "tests/support/show_bytes.h"
#include "tests/support/show_fixture.h"
#include "tests/support/terminal_screen_model.h"

namespace {

using testing_terminal::firstDifference;
using testing_terminal::sameScreen;

constexpr const char* Program = QUORBEL_PROGRAM;
// xterm-256color has bce, so the program erases runs of blanks and the model must fill them.
constexpr terminal::TerminalCapabilities TrueColour{terminal::ColourDepth::TrueColour, terminal::PaletteControl::None,
                                                    true};
constexpr size_t BytesPerTick = 160;
constexpr std::chrono::milliseconds Tick{10};
#ifndef QUORBEL_SLOW_LINK_LIMIT_SECONDS  // a bound on the wait, not a timing
#define QUORBEL_SLOW_LINK_LIMIT_SECONDS 180
#endif

TEST(ShowOverASlowLink, SkipsStaleFramesAndEndsEveryFadeOnItsLastStep) {
  const std::string text = testing_support::crlfLines(60);
  const std::vector<testing_support::ScreenOnTheWay> expected = testing_support::screensAtTheWaits(TrueColour, text);
  ASSERT_EQ(expected.size(), 5u);
  const size_t everyFrame = testing_support::presentWholeShow(TrueColour, text).total;

  testing_support::TemporaryDirectory directory;
  directory.writeFile("Quorbel.dat", text);
  testing_terminal::PtyRelay relay(Program, {"--colour=24bit"}, directory.path(), "xterm-256color", true);
  const std::array<const char*, 4> answers{" ", "\x1b", " ", " "};
  size_t stage = 0;
  bool open = true;
  auto nextTick = std::chrono::steady_clock::now();
  const auto deadline = nextTick + std::chrono::seconds(QUORBEL_SLOW_LINK_LIMIT_SECONDS);
  while (open && std::chrono::steady_clock::now() < deadline) {
    open = relay.take(BytesPerTick, static_cast<int>(Tick.count()));
    if (stage < answers.size() && sameScreen(relay.screen(), expected[stage].screen)) {
      relay.type(answers[stage]);  // the fade before this wait ended on its last step
      ++stage;
    }
    nextTick += Tick;
    std::this_thread::sleep_until(nextTick);
  }
  ASSERT_EQ(stage, answers.size()) << "the show stopped short of wait " << stage + 1 << ": "
                                   << firstDifference(relay.screen(), expected[stage].screen) << "\n"
                                   << (relay.screen().faults().empty() ? "" : relay.screen().faults().front());
  ASSERT_FALSE(open) << "the show did not end";
  EXPECT_EQ(relay.exitCode(), 0);
  EXPECT_TRUE(relay.screen().faults().empty()) << relay.screen().faults().front();
  EXPECT_TRUE(sameScreen(relay.screen(), expected.back().screen)) << "the information picture stays";
  // Queued, every frame would have arrived; skipped, far fewer bytes did.
  EXPECT_LT(relay.bytesReceived(), everyFrame * 3 / 4) << "of " << everyFrame;
}

// Keys typed before the show starts answer every wait the moment it comes, over a link of
// about 9,600 baud: a tenth of what the title's fade-in makes in 24-bit colours in a second
// goes through in that second. The fades are thinned out, but each picture a key answers
// still stands complete on the terminal before the next one begins.
TEST(ShowOverASlowLink, WithKeysTypedAheadEveryPictureAKeyAnswersStillStandsComplete) {
  const std::string text = testing_support::crlfLines(60);
  const std::vector<testing_support::ScreenOnTheWay> expected = testing_support::screensAtTheWaits(TrueColour, text);
  ASSERT_EQ(expected.size(), 5u);

  testing_support::TemporaryDirectory directory;
  directory.writeFile("Quorbel.dat", text);
  testing_terminal::PtyRelay relay(Program, {"--colour=24bit"}, directory.path(), "xterm-256color", true);
  constexpr size_t BytesPerSecond = 960;
  std::vector<bool> seen(expected.size() - 1, false);
  bool typed = false;
  bool open = true;
  double owed = 0;
  auto nextTick = std::chrono::steady_clock::now();
  const auto deadline = nextTick + std::chrono::seconds(QUORBEL_SLOW_LINK_LIMIT_SECONDS);
  while (open && std::chrono::steady_clock::now() < deadline) {
    owed += BytesPerSecond * std::chrono::duration<double>(Tick).count();
    const auto budget = static_cast<size_t>(owed);
    owed -= static_cast<double>(budget);
    open = relay.take(budget, static_cast<int>(Tick.count()));
    if (!typed && relay.bytesReceived() > 0) {
      relay.type("\x1b[?62c \x1b  ");  // the terminal's answer to its start-up queries, then the four keys
      typed = true;
    }
    for (size_t stage = 0; stage < seen.size(); ++stage) {
      seen[stage] = seen[stage] || sameScreen(relay.screen(), expected[stage].screen);
    }
    nextTick += Tick;
    std::this_thread::sleep_until(nextTick);
  }
  ASSERT_FALSE(open) << "the show did not end";
  EXPECT_EQ(relay.exitCode(), 0);
  EXPECT_TRUE(relay.screen().faults().empty()) << relay.screen().faults().front();
  const char* names[] = {"title", "text page", "logo", "information"};
  for (size_t stage = 0; stage < seen.size(); ++stage) {
    EXPECT_TRUE(seen[stage]) << "the " << names[stage] << " never stood complete";
  }
  EXPECT_TRUE(sameScreen(relay.screen(), expected.back().screen)) << "the information picture stays";
}

}  // namespace
