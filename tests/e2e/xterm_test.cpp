// SPDX-License-Identifier: GPL-2.0-or-later
// The show in a real xterm on a virtual X server of the test's own: xterm answers the
// palette query, so the show draws through the palette, fades by setting slots, and gives
// the palette back at the end; and where xterm does not decode UTF-8, the show sends none.
// `script` between xterm and the program keeps every byte the program sent.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "spawned_program.h"
#include "tests/support/processes.h"
#include "tests/support/show_fixture.h"
#include "virtual_display.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* Program = QUORBEL_PROGRAM;

// What one run of the show in xterm sent, `script` between the two keeping every byte.
struct XtermRun {
  bool ended = false;
  std::string status;  // the show's exit code and a line end
  std::string sent;
};

// The show in a new xterm of 80x25 with `options`, xterm's locale (LC_ALL) `xtermLocale`
// and the show's `showLocale`, as over a remote login; Escape answers every wait (the three
// pictures' and the pager's), pressed until the show is over, from the first palette
// command on, when xterm's answers are in.
XtermRun runShowInXterm(const std::vector<std::string>& options, const std::string& xtermLocale,
                        const std::string& showLocale) {
  XtermRun run;
  e2e::VirtualDisplay display;
  testing_support::TemporaryDirectory directory;
  directory.writeFile("Quorbel.dat", testing_support::crlfLines(60));
  const std::filesystem::path log = directory.path() / "sent";
  const std::filesystem::path status = directory.path() / "status";
  const std::string command = "LC_ALL=" + showLocale + " script -q -f -c '" + std::string(Program) + "' '" +
                              log.string() + "'; echo $? > '" + status.string() + "'";
  e2e::SpawnOptions spawn;
  spawn.directory = directory.path();
  spawn.setEnv = {{"DISPLAY", display.name()}, {"LC_ALL", xtermLocale}};
  spawn.unsetEnv = {"COLORTERM", "TMUX", "STY", "LANG", "LC_CTYPE"};
  std::vector<std::string> argv = {"xterm", "-geometry", "80x25", "-title", "quorbel in xterm"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), {"-e", "sh", "-c", command});
  e2e::SpawnedProgram xterm(argv, spawn);
  const auto window = display.waitForWindow("quorbel in xterm");
  EXPECT_TRUE(window.has_value()) << "xterm did not open";
  if (!window) {
    return run;
  }
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  while (testing_support::readFile(log).find("\x1b]4;") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
  }
  const auto ended = [&] { return testing_support::readFile(status).find('\n') != std::string::npos; };
  while (!ended() && std::chrono::steady_clock::now() < deadline) {
    (void)e2e::runToEnd(
        {"env", "DISPLAY=" + display.name(), "xdotool", "windowfocus", std::to_string(*window), "key", "Escape"});
    std::this_thread::sleep_for(500ms);
  }
  run.ended = ended();
  run.status = testing_support::readFile(status);
  run.sent = testing_support::readFile(log);
  return run;
}

TEST(ShowInXterm, DrawsThroughThePaletteXtermAnswersForAndGivesItBack) {
  const XtermRun run = runShowInXterm({}, "C.UTF-8", "C.UTF-8");
  ASSERT_TRUE(run.ended) << "the show did not end";
  EXPECT_EQ(run.status, "0\n");
  const std::string& sent = run.sent;
  RecordProperty("bytes_sent", static_cast<int>(sent.size()));
  const size_t firstSlot = sent.find("\x1b]4;0;rgb:");
  ASSERT_NE(firstSlot, std::string::npos) << "xterm's answers chose the palette";
  // Given back last, each slot in a command of its own, as xterm answered for it at start.
  const size_t giveBack = sent.rfind("\x1b]4;0;rgb:");
  size_t next = giveBack;
  for (int slot = 1; slot < 16; ++slot) {
    next = sent.find("\x1b]4;" + std::to_string(slot) + ";rgb:", next);
    ASSERT_NE(next, std::string::npos) << "slot " << slot << " is given back";
  }
  EXPECT_EQ(sent.find("\x1b]4;", next + 1), std::string::npos) << "nothing set after the palette is given back";
  // xterm's answers show it takes 24-bit codes as well: the picture left standing after the
  // palette is given back is drawn in them.
  const size_t lastFadeStep = sent.rfind("\x1b]4;", giveBack - 1);
  EXPECT_EQ(sent.substr(0, lastFadeStep).find("\x1b[38;2;"), std::string::npos)
      << "the show is drawn through the palette";
  // A 24-bit show is about 800 KB; through the palette a fade step is a few hundred bytes.
  EXPECT_LT(sent.size(), 150'000u);
}

// The bytes of the probe's one character, the only thing of 80h or above the show sends a
// terminal that does not decode UTF-8: E2 A3 BF, none of them a C1 control.
constexpr std::string_view ProbeCharacter = "\xe2\xa3\xbf";
constexpr std::string_view Utf8Warning = "quorbel: the terminal does not decode UTF-8";

// Under the C locale xterm takes each byte as a Latin-1 character (xterm(1), the locale
// resource: "medium", its default, keeps 8-bit mode there): its cursor report after the
// probe says so, and the show draws in 7-bit stand-ins, with DEC Special Graphics.
TEST(ShowInXterm, InTheCLocaleSendsNoUtf8AndDrawsWithStandIns) {
  const XtermRun run = runShowInXterm({}, "C", "C");
  ASSERT_TRUE(run.ended) << "the show did not end";
  EXPECT_EQ(run.status, "0\n");
  std::string sent = run.sent;
  const size_t probe = sent.find(ProbeCharacter);
  ASSERT_NE(probe, std::string::npos) << "the probe went out";
  sent.erase(probe, ProbeCharacter.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    ASSERT_LT(static_cast<unsigned char>(sent[i]), 0x80u) << "at byte " << i << " of " << sent.size();
  }
  // The title's shades, in the checkerboard of DEC Special Graphics, and ASCII after it.
  EXPECT_NE(sent.find("\x1b(0a"), std::string::npos);
  EXPECT_NE(sent.find("\x1b(B"), std::string::npos);
  EXPECT_NE(sent.find(Utf8Warning), std::string::npos) << "the line on standard error";
}

// A UTF-8 xterm (-u8) and the show under the C locale, as over a remote login to a machine
// with no locale set: the probe's answer wins over the locale. (An xterm started under the
// C locale stays in 8-bit mode even with -u8: its locale resource, "medium", decides.)
TEST(ShowInXterm, UnderTheCLocaleInAUtf8XtermKeepsTheFullShow) {
  const XtermRun run = runShowInXterm({"-u8"}, "C.UTF-8", "C");
  ASSERT_TRUE(run.ended) << "the show did not end";
  EXPECT_EQ(run.status, "0\n");
  EXPECT_NE(run.sent.find("\u2584\u2584\u2584"), std::string::npos) << "the title's lower half blocks";
  EXPECT_EQ(run.sent.find("\x1b(0"), std::string::npos);
  EXPECT_EQ(run.sent.find(Utf8Warning), std::string::npos);
}

}  // namespace
