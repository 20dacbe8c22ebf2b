// SPDX-License-Identifier: GPL-2.0-or-later
// Every signal whose default action ends the process, sent in the middle of a fade: the
// terminal is given back (its modes, a visible cursor, its own palette) and the program
// then ends by that very signal, so that its parent's wait sees what it would have seen
// without the show's handlers. SIGTERM, SIGHUP, SIGINT and SIGQUIT instead ask the show
// to stop, and end it with 255 (stalled_terminal_test.cpp, ways_out_test.cpp).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "pty_relay.h"
#include "tests/support/show_fixture.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr const char* Program = QUORBEL_PROGRAM;
// Bounds of polls, not timings.
constexpr milliseconds FadeLimit{20'000};
constexpr milliseconds EndLimit{10'000};

struct EndingSignal {
  std::string name;
  int number;
};

void PrintTo(const EndingSignal& signal, std::ostream* out) { *out << signal.name; }

// signal(7)'s signals whose default action is Term or Core, but for those the show takes
// as a request to stop; the real-time ones at both ends of their range and inside it.
std::vector<EndingSignal> endingSignals() {
  std::vector<EndingSignal> signals{
      {"SIGUSR1", SIGUSR1},
      {"SIGUSR2", SIGUSR2},
      {"SIGALRM", SIGALRM},
      {"SIGVTALRM", SIGVTALRM},
      {"SIGPROF", SIGPROF},
      {"SIGXCPU", SIGXCPU},
      {"SIGXFSZ", SIGXFSZ},
      {"SIGSYS", SIGSYS},
      {"SIGTRAP", SIGTRAP},
      {"SIGIO", SIGIO},
      {"SIGPWR", SIGPWR},
      {"SIGSTKFLT", SIGSTKFLT},
      // The crash signals, handled so before.
      {"SIGSEGV", SIGSEGV},
      {"SIGABRT", SIGABRT},
      {"SIGBUS", SIGBUS},
      {"SIGFPE", SIGFPE},
      {"SIGILL", SIGILL},
  };
  signals.push_back({"SIGRTMIN", SIGRTMIN});
  signals.push_back({"SIGRTMIN_5", SIGRTMIN + 5});
  signals.push_back({"SIGRTMAX", SIGRTMAX});
  return signals;
}

class EndingSignals : public testing::TestWithParam<EndingSignal> {
 protected:
  // The signals that dump a core would leave one in the test's directory, or hand it to
  // the system's collector: none is wanted, and the program inherits the limit.
  static void SetUpTestSuite() {
    rlimit core{};
    if (::getrlimit(RLIMIT_CORE, &core) == 0) {
      core.rlim_cur = 0;
      (void)::setrlimit(RLIMIT_CORE, &core);
    }
  }
};

TEST_P(EndingSignals, GiveTheTerminalBackMidFadeThenEndTheProgramByTheSignal) {
  const EndingSignal& signal = GetParam();
  testing_support::TemporaryDirectory directory;
  directory.writeFile("Quorbel.dat", testing_support::crlfLines(30));
  // The relay answers no query: the show fades through the terminal's palette all the same,
  // and gives it back by resetting it.
  testing_terminal::PtyRelay relay(Program, {"--colour=palette"}, directory.path(), "xterm-256color", true);
  const testing_terminal::ScreenModel& screen = relay.screen();
  bool open = true;
  for (const auto due = Clock::now() + FadeLimit;
       open && Clock::now() < due && !(screen.paletteChanged() && !screen.cursorVisible());) {
    open = relay.take(size_t{64} * 1024, 20);
  }
  ASSERT_TRUE(screen.paletteChanged() && !screen.cursorVisible()) << "no fade began with the cursor hidden";

  ASSERT_EQ(::kill(relay.pid(), signal.number), 0);
  for (const auto due = Clock::now() + EndLimit; open && Clock::now() < due;) {
    open = relay.take(size_t{64} * 1024, 20);
  }
  const std::optional<int> status = relay.waitStatusWithin(EndLimit);
  ASSERT_TRUE(status.has_value()) << "the program is still running";
  EXPECT_TRUE(WIFSIGNALED(*status)) << "exited with " << WEXITSTATUS(*status);
  if (WIFSIGNALED(*status)) {
    EXPECT_EQ(WTERMSIG(*status), signal.number);
  }
  EXPECT_TRUE(relay.modesAsFound());
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_FALSE(screen.paletteChanged()) << "slot 1 is " << int{screen.slot(1).red} << "," << int{screen.slot(1).green}
                                        << "," << int{screen.slot(1).blue};
}

INSTANTIATE_TEST_SUITE_P(EveryOne, EndingSignals, testing::ValuesIn(endingSignals()),
                         [](const testing::TestParamInfo<EndingSignal>& row) { return row.param.name; });

}  // namespace
