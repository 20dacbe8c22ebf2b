// SPDX-License-Identifier: GPL-2.0-or-later
// quorbel on a pseudo-terminal against the table: at every key wait and at the end the
// terminal shows what a terminal that saw only the machine's frame would, read both by our
// terminal model and by libvterm; the exit code and the report (standard output, into a
// file) are the machine's. Keys are typed as a terminal sends them once the screen is
// there; a key typed before its wait is kept by the type-ahead, as the show's keys are.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "frontends/terminal/frame_presenter.h"
#include "tests/conformance/conformance_cases.h"
#include "tests/e2e/pty_relay.h"
#include "tests/support/processes.h"
#include "tests/support/show_fixture.h"
#include "tests/support/terminal_screen_model.h"
#include "tests/support/vterm_screen.h"

namespace {

namespace fs = std::filesystem;
using conformance::ConformanceCase;
using testing_terminal::ScreenModel;

// xterm-256color has bce, so the program erases runs of blanks and the model must fill them.
constexpr terminal::TerminalCapabilities TrueColour{terminal::ColourDepth::TrueColour, terminal::PaletteControl::None,
                                                    true};

// What a terminal sends for each key of the scripts (Break: the Ctrl-C the show takes as it).
const std::map<std::string, std::string>& terminalBytes() {
  static const std::map<std::string, std::string> bytes{
      {"Space", " "},      {"Enter", "\r"},     {"Esc", "\x1b"},    {"Up", "\x1b[A"},  {"Down", "\x1b[B"},
      {"PgUp", "\x1b[5~"}, {"PgDn", "\x1b[6~"}, {"Home", "\x1b[H"}, {"End", "\x1b[F"}, {"Break", "\x03"},
  };
  return bytes;
}

// The frame as a fresh terminal shows it.
ScreenModel presented(const platform::Frame& frame) {
  terminal::FramePresenter presenter({platform::TextColumns, platform::TextRows}, TrueColour);
  std::string out;
  presenter.present(frame, out);
  ScreenModel screen(platform::TextColumns, platform::TextRows, TrueColour.erasesInBackground);
  screen.feed(out);
  return screen;
}

// Where libvterm's screen first differs from `wanted` in glyphs, or empty.
std::string vtermDifference(const testing_terminal::VtermScreen& vterm, const ScreenModel& wanted) {
  for (int row = 0; row < wanted.rows(); ++row) {
    for (int column = 0; column < wanted.columns(); ++column) {
      const testing_terminal::ModelCell shown = testing_terminal::visible(vterm.cell(column, row));
      const testing_terminal::ModelCell expected = testing_terminal::visible(wanted.cell(column, row));
      if (shown != expected) {
        return "libvterm at column " + std::to_string(column + 1) + " row " + std::to_string(row + 1) + ": " +
               testing_terminal::describe(shown) + " instead of " + testing_terminal::describe(expected);
      }
    }
  }
  return "";
}

class TerminalConformance : public testing::TestWithParam<ConformanceCase> {};

TEST_P(TerminalConformance, EveryScreenExitCodeAndReportMatchTheMachine) {
  const ConformanceCase& c = GetParam();
  const render::ScriptedShow expected = conformance::referenceRun(c, render::StandardOutput::Redirected);
  ASSERT_EQ(expected.outcome.ending, platform::ProgramOutcome::Ending::Exited) << "the case's keys end the show";
  const std::vector<std::string> keys = conformance::keyNames(c);
  ASSERT_GE(keys.size(), expected.keyWaits.size());

  testing_support::TemporaryDirectory data;
  conformance::prepareData(c, data.path());
  const fs::path output = data.path() / "stdout.txt";
  testing_terminal::PtyRelay relay(QUORBEL_PROGRAM, {"--colour=24bit"}, data.path(), "xterm-256color", true,
                                   {output, data.path() / "stderr.txt"});
  testing_terminal::VtermScreen vterm(platform::TextColumns, platform::TextRows);
  relay.mirror([&vterm](std::string_view bytes) { vterm.feed(bytes); });
  bool open = true;
  // Takes the program's output until both terminals show `wanted`, within a bounded time.
  const auto waitFor = [&](const ScreenModel& wanted) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (open && std::chrono::steady_clock::now() < deadline) {
      if (testing_terminal::sameScreen(relay.screen(), wanted) && vtermDifference(vterm, wanted).empty()) {
        return std::string();
      }
      open = relay.take(1 << 16, 20);
    }
    const std::string ours = testing_terminal::firstDifference(relay.screen(), wanted);
    return ours.empty() ? vtermDifference(vterm, wanted) : "the model at " + ours;
  };
  for (size_t wait = 0; wait < expected.keyWaits.size(); ++wait) {
    ASSERT_EQ(waitFor(presented(expected.keyWaits[wait])), "") << "key wait " << wait + 1;
    relay.type(terminalBytes().at(keys[wait]));
  }
  EXPECT_EQ(waitFor(presented(expected.end)), "") << "the end";
  while (open) {
    open = relay.take(1 << 16, 50);
  }
  EXPECT_EQ(relay.exitCode(), expected.outcome.exitCode);
  EXPECT_EQ(testing_support::readFile(output), expected.standardOutput);
  EXPECT_TRUE(relay.screen().faults().empty()) << relay.screen().faults().front();
  // The start-up queries of the palette (OSC 4) and of the terminal's version (XTVERSION)
  // are all libvterm may not know: a terminal that does not answer them is expected.
  for (const std::string& fault : vterm.unrecognised()) {
    EXPECT_TRUE(fault.starts_with("OSC 4;") || fault == "CSI >q") << "libvterm: " << fault;
  }
  EXPECT_EQ(relay.screen().bells(), 0);
  EXPECT_EQ(vterm.bells(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminalConformance, testing::ValuesIn(conformance::conformanceCases()),
                         [](const testing::TestParamInfo<ConformanceCase>& param) { return param.param.name; });

}  // namespace
