// SPDX-License-Identifier: GPL-2.0-or-later
// A second Ctrl-C is the system's break request, and it does not wait for the show: typed
// while the first caption stands for its half second, it ends the show before that pause
// is over, where one that waited the pause out would end only after it.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "pty_relay.h"
#include "tests/support/show_fixture.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr const char* Program = QUORBEL_PROGRAM;
constexpr const char* FirstCaption = "Quorbel Online Emag....";
constexpr int CaptionRow = 11;  // row 12, 0-based
// The caption stands for 500 ms once its text is seen; a show that heard the keys ends well
// before half of that has passed, one that waited the pause out only after all of it.
constexpr milliseconds HalfThePause{250};
// Keys typed later than this after the text (a busy machine) leave too little of the pause
// to tell the two apart: the run is tried again.
constexpr milliseconds TypedInTime{100};
constexpr int Attempts = 3;

TEST(BreakInAPause, ASecondCtrlCInTheCaptionsPauseEndsTheShowBeforeThePauseIsOver) {
  testing_support::TemporaryDirectory directory;
  directory.writeFile("Quorbel.dat", testing_support::crlfLines(3));
  for (int attempt = 1; attempt <= Attempts; ++attempt) {
    SCOPED_TRACE(attempt);
    testing_terminal::PtyRelay relay(Program, {}, directory.path(), "xterm-256color", true);
    const auto deadline = steady_clock::now() + std::chrono::seconds(30);
    while (relay.screen().rowText(CaptionRow).find(FirstCaption) == std::string::npos) {
      ASSERT_TRUE(relay.take(size_t{64} * 1024, 20)) << "the show ended before its first caption";
      ASSERT_LT(steady_clock::now(), deadline) << "the first caption never came";
    }
    const auto seen = steady_clock::now();
    relay.type("\x03\x03");
    const auto typed = steady_clock::now();
    const auto left = std::chrono::duration_cast<milliseconds>(seen + HalfThePause - typed);
    const std::optional<int> exitCode = relay.exitCodeWithin(left);
    if (typed - seen > TypedInTime && !exitCode) {
      continue;
    }
    ASSERT_TRUE(exitCode.has_value()) << "the show waited for the caption's pause to be over";
    EXPECT_EQ(*exitCode, 255);
    EXPECT_TRUE(relay.modesAsFound());
    return;
  }
  GTEST_SKIP() << "the keys never went out while the caption's pause had time left";
}

}  // namespace
