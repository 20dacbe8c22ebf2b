// SPDX-License-Identifier: GPL-2.0-or-later
// QUORBEL.COM in DOSBox against the table of cases: at every key wait and at the end the
// DOSBox window shows the headless machine's frame (within its 16-bit colour and its own
// font, as the other DOSBox tests allow), keys come as real X key events, and the exit
// code and the report (standard output, into a file) are the machine's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/conformance/conformance_cases.h"
#include "tests/dos/dosbox_screens.h"
#include "tests/dos/dosbox_session.h"

namespace {

using conformance::ConformanceCase;
using namespace std::chrono_literals;

// Break is Ctrl+Scroll Lock, which QPROBE BREAKKEY turns into the AT BIOS's Ctrl-Break.
constexpr std::string_view BreakKey = "ctrl+Scroll_Lock";

// The frame in both phases of the cursor's blink: a screenshot may meet either.
std::vector<platform::Frame> blinkPhasesOf(platform::Frame frame) {
  std::vector<platform::Frame> phases;
  for (const bool shown : {true, false}) {
    frame.cursorBlinkOn = shown;
    phases.push_back(frame);
  }
  return phases;
}

class DosConformance : public testing::TestWithParam<ConformanceCase> {};

TEST_P(DosConformance, EveryScreenExitCodeAndReportMatchTheMachine) {
  const ConformanceCase& c = GetParam();
  const render::ScriptedShow expected = conformance::referenceRun(c, render::StandardOutput::Redirected);
  ASSERT_EQ(expected.outcome.ending, platform::ProgramOutcome::Ending::Exited) << "the case's keys end the show";
  const std::vector<std::string> keys = conformance::keyNames(c);
  ASSERT_GE(keys.size(), expected.keyWaits.size());

  dosbox::Options options;
  if (c.data != ConformanceCase::Data::Missing) {
    options.dataFileName = "QUORBEL.DAT";
    options.dataFile = c.text;
    options.dataIsADirectory = c.data == ConformanceCase::Data::Directory;
  }
  options.redirectOutput = true;
  options.holdAtEnd = true;
  options.breakKey = c.keys.find("Break") != std::string::npos;
  dosbox::Session session(QUORBEL_DOS_PROGRAMS, options);
  for (size_t wait = 0; wait < expected.keyWaits.size(); ++wait) {
    ASSERT_EQ(dosbox::waitForScreen(session, expected.keyWaits[wait]), "") << "key wait " << wait + 1;
    session.pressKey(conformance::xKeyFor(keys[wait], BreakKey));
  }
  EXPECT_EQ(dosbox::waitForScreen(session, blinkPhasesOf(expected.end)), "") << "the end";
  session.pressKey("space");
  EXPECT_EQ(session.waitForExitCode(60s), expected.outcome.exitCode) << session.log();
  EXPECT_EQ(session.output(), expected.standardOutput);
}

INSTANTIATE_TEST_SUITE_P(Cases, DosConformance, testing::ValuesIn(conformance::conformanceCases()),
                         [](const testing::TestParamInfo<ConformanceCase>& param) { return param.param.name; });

}  // namespace
