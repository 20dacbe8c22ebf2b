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

// What the program has handed to write(2) so far (/proc/PID/io).
size_t bytesWritten(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  size_t value = 0;
  while (in >> key >> value) {
    if (key == "wchar:") {
      return value;
    }
  }
  return 0;
}

// Waits until the program's writes stand still with more queued than the captions make:
// the terminal's buffer is full and the title's fade waits on it.
bool waitUntilWritesStall(pid_t pid) {
  constexpr size_t PastTheCaptions = size_t{8} * 1024;
  constexpr milliseconds StillFor{500};
  const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  size_t last = 0;
  auto stillSince = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < due) {
    const size_t now = bytesWritten(pid);
    if (now != last) {
      last = now;
      stillSince = std::chrono::steady_clock::now();
    } else if (now >= PastTheCaptions && std::chrono::steady_clock::now() - stillSince >= StillFor) {
      return true;
    }
    std::this_thread::sleep_for(milliseconds(20));
  }
  return false;
}

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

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
  ASSERT_TRUE(waitUntilWritesStall(relay.pid())) << "the show never filled the terminal";

  GetParam().take(relay);
  const std::optional<int> exitCode = relay.exitCodeWithin(EndLimit);
  ASSERT_TRUE(exitCode.has_value()) << "the show is still held by the terminal that stopped reading";
  EXPECT_EQ(*exitCode, 255);
  EXPECT_TRUE(sameModes(relay.modes(), relay.foundModes()));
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
