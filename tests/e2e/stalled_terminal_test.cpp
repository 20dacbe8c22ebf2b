// SPDX-License-Identifier: GPL-2.0-or-later
// A terminal that stops reading (a frozen link, a hung emulator) must not hold the show:
// every way out ends it while the terminal still reads nothing, and the terminal's modes
// are as found when it reads again. The show plays in 24-bit colour, whose title fade-in
// makes far more bytes than a pseudo-terminal holds, so the writes are truly stuck.
#include <gtest/gtest.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "pty_relay.h"
#include "tests/support/show_fixture.h"

namespace {

using std::chrono::milliseconds;

constexpr const char* Program = QUORBEL_PROGRAM;
// Far more than any way out may take; the bound of a poll, not a timing.
constexpr milliseconds EndLimit{5000};

// Past what the captions write: the writes that stand still then wait on the title's fade.
constexpr size_t PastTheCaptions = size_t{8} * 1024;
constexpr milliseconds StillFor{500};

struct WayOut {
  const char* name;
  std::function<void(testing_terminal::PtyRelay&)> take;
};

void PrintTo(const WayOut& wayOut, std::ostream* out) { *out << wayOut.name; }

class StalledTerminal : public testing::TestWithParam<WayOut> {};

TEST_P(StalledTerminal, EndsTheShowWith255AndLeavesTheModesAsFound) {
  testing_support::TemporaryDirectory directory;
  directory.writeFile("Quorbel.dat", testing_support::crlfLines(30));
  testing_terminal::PtyRelay relay(Program, {"--colour=24bit"}, directory.path(), "xterm-256color", true);
  ASSERT_TRUE(relay.waitUntilWritesStall(PastTheCaptions, StillFor)) << "the show never filled the terminal";

  GetParam().take(relay);
  const std::optional<int> exitCode = relay.exitCodeWithin(EndLimit);
  ASSERT_TRUE(exitCode.has_value()) << "the show is still held by the terminal that stopped reading";
  EXPECT_EQ(*exitCode, 255);
  EXPECT_TRUE(relay.modesAsFound());
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, StalledTerminal,
                         testing::Values(WayOut{"SIGTERM", [](auto& relay) { ::kill(relay.pid(), SIGTERM); }},
                                         WayOut{"SIGHUP", [](auto& relay) { ::kill(relay.pid(), SIGHUP); }},
                                         WayOut{"SIGINT", [](auto& relay) { ::kill(relay.pid(), SIGINT); }},
                                         WayOut{"SIGQUIT", [](auto& relay) { ::kill(relay.pid(), SIGQUIT); }},
                                         // Keys still arrive while the terminal reads nothing of the show's.
                                         WayOut{"CtrlC", [](auto& relay) { relay.type("\x03"); }},
                                         WayOut{"CtrlCTwice", [](auto& relay) { relay.type("\x03\x03"); }}),
                         [](const testing::TestParamInfo<WayOut>& row) { return std::string(row.param.name); });

}  // namespace
