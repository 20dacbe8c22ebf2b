// SPDX-License-Identifier: GPL-2.0-or-later
// A second Ctrl-C is the system's break request, and it does not wait for the show: typed
// while the first caption stands for its half second, it ends the show with the break's
// exit status and the terminal as found. That it ends before the pause is over is shown on
// the virtual clock (refresh_pacing_test.cpp) and measured by scripts/measure-ways-out.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "pty_relay.h"
#include "tests/support/show_fixture.h"

namespace {

constexpr const char* Program = QUORBEL_PROGRAM;
constexpr const char* FirstCaption = "Quorbel Online Emag....";
constexpr int CaptionRow = 11;  // row 12, 0-based

TEST(BreakInAPause, ASecondCtrlCInTheCaptionsPauseEndsTheShowWithTheTerminalAsFound) {
  testing_support::TemporaryDirectory directory;
  directory.writeFile("Quorbel.dat", testing_support::crlfLines(3));
  testing_terminal::PtyRelay relay(Program, {}, directory.path(), "xterm-256color", true);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (relay.screen().rowText(CaptionRow).find(FirstCaption) == std::string::npos) {
    ASSERT_TRUE(relay.take(size_t{64} * 1024, 20)) << "the show ended before its first caption";
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the first caption never came";
  }
  relay.type("\x03\x03");
  const std::optional<int> exitCode = relay.exitCodeWithin(std::chrono::seconds(30));
  ASSERT_TRUE(exitCode.has_value()) << "the show went on after two Ctrl-C";
  EXPECT_EQ(*exitCode, 255);
  EXPECT_TRUE(relay.modesAsFound());
}

}  // namespace
