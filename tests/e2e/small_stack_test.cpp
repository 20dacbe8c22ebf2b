// SPDX-License-Identifier: GPL-2.0-or-later
// A small stack limit (`ulimit -s`) gives a whole show, or a clear refusal before the
// terminal is touched: never a crash that leaves the terminal raw.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <termios.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "frontends/terminal/frame_presenter.h"
#include "pty_relay.h"
#include "tests/support/show_bytes.h"
#include "tests/support/show_fixture.h"
#include "tests/support/terminal_screen_model.h"

namespace {

using testing_terminal::sameScreen;

constexpr const char* Program = QUORBEL_PROGRAM;
// The expected screens are built with these capabilities, so they must agree with the
// --colour=24bit and xterm-256color given to the relay, or no stage would match.
constexpr terminal::TerminalCapabilities TrueColour{terminal::ColourDepth::TrueColour, terminal::PaletteControl::None,
                                                    true};
constexpr rlim_t KiB = 1024;

struct StackCase {
  const char* name;
  rlimit limit;
  bool plays;  // otherwise refused with its own exit code
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const StackCase& row, std::ostream* out) { *out << row.name; }

class SmallStack : public testing::TestWithParam<StackCase> {};

TEST_P(SmallStack, PlaysTheWholeShowOrRefusesCleanly) {
  const std::string text = testing_support::crlfLines(30);
  const auto expected = testing_support::screensAtTheWaits(TrueColour, text);
  // Four waits to answer plus the closing picture; this also keeps expected[stage] in range below.
  ASSERT_EQ(expected.size(), 5u);
  testing_support::TemporaryDirectory directory;
  directory.writeFile("Quorbel.dat", text);
  testing_terminal::PtyRelay relay(Program, {"--colour=24bit"}, directory.path(), "xterm-256color", true, {},
                                   GetParam().limit);
  const std::array<const char*, 4> answers{" ", "\x1b", " ", " "};
  size_t stage = 0;
  bool open = true;
  const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (open && std::chrono::steady_clock::now() < due) {
    open = relay.take(size_t{64} * 1024, 10);
    // A key goes out only once the whole expected picture stands, so stage counts the waits
    // reached in order; the bound is tested first because stage ends at 4.
    if (stage < answers.size() && sameScreen(relay.screen(), expected[stage].screen)) {
      relay.type(answers[stage]);
      ++stage;
    }
  }
  // The loop can also end at its deadline with the program still running; the bounded wait then
  // gives no value and the test fails instead of hanging.
  const std::optional<int> exitCode = relay.exitCodeWithin(std::chrono::seconds(10));
  ASSERT_TRUE(exitCode.has_value());
  if (GetParam().plays) {
    EXPECT_EQ(stage, answers.size()) << "the show stopped short of wait " << stage + 1;
    EXPECT_EQ(*exitCode, 0);
  } else {
    EXPECT_EQ(stage, 0u) << "the show began on a stack it said was too small";
    EXPECT_EQ(*exitCode, 71);
  }
  // Checked after both outcomes, since a refusal must leave the terminal modes alone just as a
  // finished show must restore them.
  EXPECT_TRUE(relay.modesAsFound());
}

// Each limit is {soft, hard} in bytes. A process may raise its soft limit as far as the hard one,
// so 64 KiB soft under an unlimited hard limit is expected to play, while 64 KiB for both leaves
// no room to grow and expects exit code 71.
INSTANTIATE_TEST_SUITE_P(Limits, SmallStack,
                         testing::Values(StackCase{"Hard128KiB", {128 * KiB, 128 * KiB}, true},
                                         StackCase{"Soft64KiBRaised", {64 * KiB, RLIM_INFINITY}, true},
                                         StackCase{"Hard64KiB", {64 * KiB, 64 * KiB}, false}),
                         [](const testing::TestParamInfo<StackCase>& row) { return std::string(row.param.name); });

}  // namespace
