// SPDX-License-Identifier: GPL-2.0-or-later
// The show in a real xterm on a virtual X server of the test's own: xterm answers the
// palette query, so the show draws through the palette, fades by setting slots, and gives
// the palette back at the end. `script` between xterm and the program keeps every byte
// the program sent.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "spawned_program.h"
#include "tests/support/processes.h"
#include "tests/support/show_fixture.h"
#include "virtual_display.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* Program = QUORBEL_PROGRAM;

TEST(ShowInXterm, DrawsThroughThePaletteXtermAnswersForAndGivesItBack) {
  e2e::VirtualDisplay display;
  testing_support::TemporaryDirectory directory;
  directory.writeFile("Quorbel.dat", testing_support::crlfLines(60));
  const std::filesystem::path log = directory.path() / "sent";
  const std::filesystem::path status = directory.path() / "status";
  const std::string command =
      "script -q -f -c '" + std::string(Program) + "' '" + log.string() + "'; echo $? > '" + status.string() + "'";
  e2e::SpawnOptions options;
  options.directory = directory.path();
  options.setEnv = {{"DISPLAY", display.name()}};
  options.unsetEnv = {"COLORTERM", "TMUX", "STY"};
  e2e::SpawnedProgram xterm({"xterm", "-geometry", "80x25", "-title", "quorbel in xterm", "-e", "sh", "-c", command},
                            options);
  const auto window = display.waitForWindow("quorbel in xterm");
  ASSERT_TRUE(window.has_value()) << "xterm did not open";
  // Escape answers every wait: the three pictures' and the pager's. Pressed until the
  // show is over, from the first palette command on, when xterm's answers are in.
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
  ASSERT_TRUE(ended()) << "the show did not end";
  EXPECT_EQ(testing_support::readFile(status), "0\n");
  const std::string sent = testing_support::readFile(log);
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

}  // namespace
