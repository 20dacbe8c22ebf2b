// SPDX-License-Identifier: GPL-2.0-or-later
// quorbel on a real serial line whose output queue it can count: the machine's second
// UART (ttyS1) set to 9,600 baud, read on the host at the line's 960 bytes a second, so
// that the guest's queue fills as a terminal's line would fill it. The keys are typed
// ahead on the line. Each wait's picture must stand complete on the terminal the bytes
// draw, the show must end, and the terminal must be given back with the last screen on it;
// how long it took is printed against the designed schedule and the link's floor
// (docs/performance.md), never asserted. The show runs under a shell that leads the line's
// session, as a login shell would, or leads it itself, as a login program would: its exit
// then hangs the line up, which throws away what it still holds.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "frontends/terminal/terminal_capabilities.h"
#include "tests/linux_console/qemu_machine.h"
#include "tests/support/processes.h"
#include "tests/support/show_bytes.h"
#include "tests/support/terminal_screen_model.h"

namespace {

using linux_console::Machine;
using linux_console::MachineOptions;
using terminal::ColourDepth;
using terminal::PaletteControl;
using terminal::TerminalCapabilities;
using Clock = std::chrono::steady_clock;
using Screens = std::vector<testing_support::ScreenOnTheWay>;
using namespace std::chrono_literals;

const std::filesystem::path MachineFiles{QUORBEL_LINUX_CONSOLE_MACHINE};
const std::filesystem::path SampleDirectory{QUORBEL_SAMPLE_DIRECTORY};

// 9,600 baud with a start and a stop bit: ten bits a byte.
constexpr double BytesPerSecond = 960;
constexpr auto Tick = 10ms;
constexpr const char* Keys = " \x1b  ";  // the title, the text page, the logo, the information
// A terminal's answer to the program's start-up query (DA1), which ends its wait for it.
constexpr const char* DeviceAttributes = "\x1b[?62c";
constexpr std::array<const char*, 4> WaitNames{"title", "text page", "logo", "information"};

// Who leads the line's session: a shell above the show, as a login shell is, or the show
// itself, as a line's login program is.
enum class LineLeader : uint8_t { Shell, Show };

struct SerialCase {
  const char* name;
  const char* term;
  const char* colour;
  TerminalCapabilities capabilities;  // what the colour form gives on that TERM
  bool queried;                       // whether the program asks this terminal what it can do
  LineLeader leader;
};

TerminalCapabilities linuxConsole() {
  TerminalCapabilities capabilities{ColourDepth::Indexed16, PaletteControl::LinuxConsole, true};
  capabilities.brightSetsBold = true;
  capabilities.cursorInCellColour = true;
  capabilities.paletteShowsOnRedraw = true;  // a serial line says nothing of the console behind it
  return capabilities;
}

void PrintTo(const SerialCase& row, std::ostream* out) { *out << row.name; }

class ShowOnASerialLine : public testing::TestWithParam<SerialCase> {};

TEST_P(ShowOnASerialLine, EveryPictureAKeyAnswersStandsCompleteAt9600Baud) {
  const SerialCase& form = GetParam();
  const std::string text = testing_support::readFile(SampleDirectory / "Quorbel.dat");
  const Screens expected = testing_support::screensAtTheWaits(form.capabilities, text);
  ASSERT_EQ(expected.size(), WaitNames.size() + 1);

  MachineOptions options;
  options.colour = form.colour;
  options.serialLineTerm = form.term;
  options.showLeadsTheLine = form.leader == LineLeader::Show;
  Machine machine(MachineFiles, options);
  const int line = machine.serialLine();
  ASSERT_GE(line, 0) << "no serial line\n" << machine.log();
  ASSERT_TRUE(machine.waitForReport("show starts", 120s)) << machine.log();
  const std::string loadBefore = testing_support::loadAverage();

  testing_terminal::ScreenModel screen(platform::TextColumns, platform::TextRows, form.capabilities.erasesInBackground,
                                       form.capabilities.brightSetsBold);
  std::vector<bool> seen(WaitNames.size(), false);
  size_t received = 0;
  std::optional<Clock::time_point> firstByte;
  Clock::time_point lastByte;
  std::optional<int> exitCode;
  double owed = 0;
  Clock::time_point nextTick = Clock::now();
  const Clock::time_point deadline = nextTick + 180s;  // a bound on the wait, not a timing
  for (long tick = 0; Clock::now() < deadline; ++tick) {
    // A tick carries its share of the line's rate, fractions of a byte carried over; an
    // idle line saves nothing up.
    owed += BytesPerSecond * std::chrono::duration<double>(Tick).count();
    const auto budget = static_cast<size_t>(owed);
    owed -= static_cast<double>(budget);
    char bytes[64];
    const ssize_t got = budget == 0 ? 0 : ::recv(line, bytes, std::min(budget, sizeof bytes), MSG_DONTWAIT);
    if (got > 0) {
      screen.feed(std::string_view(bytes, static_cast<size_t>(got)));
      received += static_cast<size_t>(got);
      lastByte = Clock::now();
      if (!firstByte) {
        // The program's first bytes: it is in raw mode, and the keys wait in its input.
        firstByte = lastByte;
        const std::string typed = std::string(form.queried ? DeviceAttributes : "") + Keys;
        ASSERT_EQ(::send(line, typed.data(), typed.size(), MSG_NOSIGNAL), static_cast<ssize_t>(typed.size()));
      }
      for (size_t stage = 0; stage < seen.size(); ++stage) {
        seen[stage] = seen[stage] || testing_terminal::sameScreen(screen, expected[stage].screen);
      }
    } else {
      owed = 0;
    }
    // The init reports the exit once the guest's queue has drained (or was thrown away by
    // the hang-up of a show that leads the line); then only what the socket holds is still
    // to come.
    if (!exitCode && tick % 10 == 0) {
      exitCode = machine.waitForExitCode(0s);
    }
    if (exitCode && Clock::now() - lastByte > 2s) {
      break;
    }
    nextTick += Tick;
    std::this_thread::sleep_until(nextTick);
  }
  ASSERT_TRUE(exitCode) << "the show did not end; " << received << " bytes came\n" << machine.log();
  EXPECT_EQ(*exitCode, 0) << machine.log();
  ASSERT_TRUE(firstByte) << "nothing came on the line";
  EXPECT_TRUE(screen.faults().empty()) << screen.faults().front();
  for (size_t stage = 0; stage < seen.size(); ++stage) {
    EXPECT_TRUE(seen[stage]) << "the " << WaitNames[stage] << " never stood complete";
  }
  // The last screen and what gives the terminal back came whole: the terminal shows what
  // it would once both are drawn, its cursor shown where the show left it, its palette back.
  testing_terminal::ScreenModel givenBack = expected.back().screen;
  givenBack.feed(expected.back().givingBack);
  EXPECT_FALSE(screen.pending()) << "the last bytes end inside a sequence or a character";
  EXPECT_TRUE(testing_terminal::sameScreen(screen, givenBack))
      << "the last screen is not given back whole: " << testing_terminal::firstDifference(screen, givenBack) << "; "
      << received << " bytes came";
  EXPECT_TRUE(screen.cursorVisible()) << "the cursor was not given back";
  EXPECT_FALSE(screen.paletteChanged()) << "the palette was not given back";
  EXPECT_EQ(screen.cursorColumn(), givenBack.cursorColumn());
  EXPECT_EQ(screen.cursorRow(), givenBack.cursorRow());

  const std::optional<long> written = machine.waitForNumber("bytes", 10s);
  const double wall = std::chrono::duration<double>(lastByte - *firstByte).count();
  const double schedule = static_cast<double>(expected.back().micros) / 1e6;
  const double floor = testing_support::linkFloorSeconds(expected, BytesPerSecond);
  std::fprintf(stderr,
               "%s on ttyS1 at 9,600 baud: %zu bytes (%ld written), wall %.2f s, wall / schedule %.4f (%.2f s), "
               "wall / floor %.4f (%.2f s); load average %s before, %s after\n",
               form.name, received, written.value_or(-1), wall, wall / schedule, schedule, wall / floor, floor,
               loadBefore.c_str(), testing_support::loadAverage().c_str());
}

const TerminalCapabilities Osc4Palette{ColourDepth::Indexed256, PaletteControl::Osc4, true};
const TerminalCapabilities TrueColour{ColourDepth::TrueColour, PaletteControl::None, true};
const SerialCase Cases[] = {
    {"Palette", "xterm-256color", "palette", Osc4Palette, true, LineLeader::Shell},
    {"TrueColour", "xterm-256color", "24bit", TrueColour, true, LineLeader::Shell},
    {"LinuxConsole", "linux", "auto", linuxConsole(), false, LineLeader::Shell},
    // The give-back redraws every cell in colours of its own before the palette goes back:
    // the longest way out, still queued when the show ends.
    {"PaletteLeadingTheLine", "xterm-256color", "palette", Osc4Palette, true, LineLeader::Show},
};
INSTANTIATE_TEST_SUITE_P(SerialLines, ShowOnASerialLine, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<SerialCase>& param) { return param.param.name; });

}  // namespace
