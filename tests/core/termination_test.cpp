// SPDX-License-Identifier: GPL-2.0-or-later
// Every way out of the show: break key, break request, a missing data file, and the exit
// chain with its order, exit codes and report.
#include "core/termination/termination.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cursor/cursor_guard.h"
#include "core/palette/palette_fades.h"
#include "core/show/program.h"
#include "platform/pc.h"
#include "tests/support/show_fixture.h"
#include "tests/support/show_schedule.h"

namespace {

using headless::Input;
using platform::KeyStroke;
using testing_support::exited;
using testing_support::rowText;
using testing_support::ShowRun;

using testing_support::CaptionMicros;
using testing_support::DuringFirstCaption;
using testing_support::DuringFirstFadeOut;
using testing_support::DuringTitleFadeIn;
using testing_support::FadeOutStepMicros;

std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

void expectRestoredMachine(const platform::EmulatedPc& pc) {
  EXPECT_EQ(pc.adapter().cursorStart(), 0x06);
  EXPECT_EQ(pc.adapter().cursorEnd(), 0x07);
  EXPECT_EQ(pc.adapter().dac()[63], (platform::DacRegister{63, 63, 63}));
  EXPECT_FALSE(pc.dos().hooksInstalled());
  EXPECT_FALSE(pc.console().breakKeyHooked());
  EXPECT_EQ(pc.dos().openFileCount(), 0u);
}

TEST(BreakKey, AtEachKindOfWaitWritesCaretCAtTheCursorAndEndsWith255) {
  struct Case {
    const char* wait;
    size_t answeredBefore;  // waits answered normally before the break
    uint8_t caretRow;       // 1-based row where "^C" appears at column 1
  };
  const Case cases[] = {{"title", 0, 13}, {"viewer", 1, 24}, {"logo", 2, 24}, {"information", 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wait);
    ShowRun show(testing_support::crlfLines(40));
    const Input answers[] = {Input::character(' '), Input::esc(), Input::character(' ')};
    for (size_t i = 0; i < c.answeredBefore; ++i) {
      show.host().atWait(answers[i]);
    }
    show.host().atWait(Input::breakKey({KeyStroke::character('x'), KeyStroke::extended(platform::scan::Down)}));
    show.pc().redirectStandardOutput();

    ASSERT_EQ(show.run(), exited(255));
    EXPECT_EQ(rowText(show.pc(), c.caretRow).substr(0, 2), "^C");
    EXPECT_EQ(show.pc().adapter().cursorColumn(), 0) << "a line end follows the caret and C";
    EXPECT_EQ(show.pc().adapter().cursorRow(), c.caretRow) << "0-based: the row under the caret";
    EXPECT_FALSE(show.pc().keyboard().hasKey()) << "the type-ahead is emptied";
    EXPECT_EQ(show.pc().capturedStandardOutput(), "");
    expectRestoredMachine(show.pc());
  }
}

// A caption and its line end are one output: the caret and C stand on the next row.
TEST(BreakKey, MarkedDuringAPauseIsActedOnAfterTheNextCaption) {
  struct Case {
    uint64_t when;
    std::string row12;
  };
  const Case cases[] = {
      {DuringFirstFadeOut, padded(std::string(27, ' ') + "Quorbel Online Emag....")},
      {DuringFirstCaption, padded(std::string(30, ' ') + "....Coming Soon...")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    ShowRun show(testing_support::crlfLines(3));
    show.host().atTime(c.when, Input::breakKey());
    ASSERT_EQ(show.run(), exited(255));
    EXPECT_EQ(rowText(show.pc(), 12), c.row12);
    EXPECT_EQ(rowText(show.pc(), 13), padded("^C"));
    EXPECT_EQ(show.pc().adapter().cursorColumn(), 0);
    EXPECT_EQ(show.pc().adapter().cursorRow(), 13);
    EXPECT_EQ(show.host().waitsSeen(), 0u);
    expectRestoredMachine(show.pc());
  }
}

// The operating system's request does not wait for the console: it ends the show at once,
// even in the middle of a fade, and the colours found at start are back before the console
// closes, so that the last frame a host shows is in them.
TEST(BreakRequest, EndsTheShowAtOnceWith255WithoutCaretCInTheCapturedColours) {
  struct Case {
    uint64_t when;
    uint64_t endsBefore;  // a fade ends within a step or two; a caption's hold is one pause
  };
  const Case cases[] = {
      {DuringFirstFadeOut, DuringFirstFadeOut + 2 * FadeOutStepMicros},
      {DuringFirstCaption, DuringFirstCaption + CaptionMicros},
      {DuringTitleFadeIn, DuringTitleFadeIn + 2 * FadeOutStepMicros},
  };
  for (const auto& [when, endsBefore] : cases) {
    SCOPED_TRACE(when);
    ShowRun show(testing_support::crlfLines(3));
    show.pc().adapter().dac()[100] = {63, 40, 1};  // a colour no fade step or mode set gives
    const platform::DacRegisters captured = show.pc().adapter().dac();
    bool capturedColoursAtClose = false;
    show.host().observeConsoleClosed(
        [&](platform::EmulatedPc& pc) { capturedColoursAtClose = pc.adapter().dac() == captured; });
    show.host().atTime(when, Input::breakRequest());
    ASSERT_EQ(show.run(), exited(255));
    for (uint8_t row = 1; row <= 25; ++row) {
      EXPECT_EQ(rowText(show.pc(), row).find("^C"), std::string::npos);
    }
    EXPECT_LT(show.pc().clock().nowMicros(), endsBefore);
    EXPECT_TRUE(capturedColoursAtClose);
    EXPECT_EQ(quorbel::paletteState.workPalette, quorbel::paletteState.savedPalette);
    expectRestoredMachine(show.pc());
  }
}

// Every host takes the break key the same way: the first press is the console's to act on;
// one more before it did is the operating system's request, which does not wait.
TEST(BreakKey, ASecondPressBeforeTheConsoleActedIsTheBreakRequest) {
  platform::EmulatedPc pc;
  EXPECT_FALSE(pc.keyWaitAnswered());
  pc.pressBreakKey();
  EXPECT_TRUE(pc.keyboard().breakMarked());
  EXPECT_FALSE(pc.dos().breakRequested());
  EXPECT_TRUE(pc.keyWaitAnswered());
  pc.pressBreakKey();
  EXPECT_TRUE(pc.dos().breakRequested());

  platform::EmulatedPc acted;
  acted.pressBreakKey();
  acted.keyboard().clearBreak();  // as the console does when it acts on the break
  acted.pressBreakKey();
  EXPECT_TRUE(acted.keyboard().breakMarked());
  EXPECT_FALSE(acted.dos().breakRequested()) << "a press after the console acted is a new first one";
}

// Two presses in a script, as a person at any host gives them: the second ends the show with
// the caption's pause (the scripted host takes input once the pause has passed), where one
// alone waits for the console's next output, after the next fade-out.
TEST(BreakKey, TwiceDuringACaptionEndsTheShowWithItsPauseWithoutTheConsole) {
  ShowRun show(testing_support::crlfLines(3));
  show.host().atTime(DuringFirstCaption, Input::breakKey());
  show.host().atTime(DuringFirstCaption, Input::breakKey());
  ASSERT_EQ(show.run(), exited(platform::BreakExitCode));
  EXPECT_LE(show.pc().clock().nowMicros(), DuringFirstCaption + CaptionMicros / 2);
  for (uint8_t row = 1; row <= 25; ++row) {
    EXPECT_EQ(rowText(show.pc(), row).find("^C"), std::string::npos) << "the console acted, not the request";
  }
}

TEST(MissingDataFile, ReportsError2OnTheClearedScreenAfterTheCursorIsRestored) {
  ShowRun show(std::nullopt);
  show.answerEveryWait();
  bool cursorRestoredBeforeReport = false;
  show.host().observeConsoleClosed([&](platform::EmulatedPc& pc) {
    cursorRestoredBeforeReport =
        pc.adapter().cursorStart() == 0x06 && pc.adapter().cursorEnd() == 0x07 && rowText(pc, 1) == padded("");
  });

  ASSERT_EQ(show.run(), exited(2));
  EXPECT_TRUE(cursorRestoredBeforeReport);
  EXPECT_EQ(show.host().waitsSeen(), 1u) << "only the title waits; the logo never comes";
  EXPECT_EQ(rowText(show.pc(), 1), padded("Runtime error 002 at 0001:0047."));
  for (uint8_t row = 2; row <= 25; ++row) {
    EXPECT_EQ(rowText(show.pc(), row), padded("")) << int{row};
  }
  EXPECT_EQ(show.pc().adapter().cursorRow(), 1);
  expectRestoredMachine(show.pc());
}

TEST(MissingDataFile, RedirectedOutputHoldsTheReportAndTheScreenNone) {
  ShowRun show(std::nullopt);
  show.answerEveryWait();
  show.pc().redirectStandardOutput();
  ASSERT_EQ(show.run(), exited(2));
  EXPECT_EQ(show.pc().capturedStandardOutput(), "Runtime error 002 at 0001:0047.\r\n");
  EXPECT_EQ(rowText(show.pc(), 1), padded(""));
}

// A second module joining the exit chain after the cursor guard.
std::vector<std::string> handlerLog;
quorbel::ExitHandler handlerBeforeLogger = nullptr;
bool loggerPutsPredecessorBack = true;

void loggingExitHandler() {
  handlerLog.push_back("logger, pending I/O error " + std::to_string(quorbel::terminationState.pendingIoError));
  if (loggerPutsPredecessorBack) {
    quorbel::terminationState.exitChainHead = handlerBeforeLogger;
  }
}

uint16_t exitCodeToUse = 0;
bool failInsteadOfHalting = false;

void entryWithSecondExitHandler() {
  quorbel::zeroModuleState();
  quorbel::prepareTermination();
  platform::startConsole(&quorbel::haltProgram);
  quorbel::initCursorGuard();
  quorbel::hideCursor();
  handlerBeforeLogger = quorbel::terminationState.exitChainHead;
  quorbel::terminationState.exitChainHead = &loggingExitHandler;
  quorbel::terminationState.pendingIoError = 99;
  if (failInsteadOfHalting) {
    quorbel::runtimeFailure(exitCodeToUse, {0xBEEF, 0x0A0B});
  }
  quorbel::haltProgram(exitCodeToUse);
}

class ExitChain : public ::testing::Test {
 protected:
  void SetUp() override {
    handlerLog.clear();
    loggerPutsPredecessorBack = true;
    failInsteadOfHalting = false;
    show.pc().redirectStandardOutput();
  }
  ShowRun show{std::nullopt};
};

TEST_F(ExitChain, RunsHandlersLatestFirstEachOnceWithTheErrorCleared) {
  exitCodeToUse = 0x1234;
  EXPECT_EQ(show.run(&entryWithSecondExitHandler), exited(0x34)) << "only the low 8 bits leave the process";
  EXPECT_EQ(handlerLog, std::vector<std::string>{"logger, pending I/O error 0"});
  EXPECT_EQ(show.pc().adapter().cursorStart(), 0x06) << "the cursor guard ran after the logger";
  EXPECT_EQ(show.pc().capturedStandardOutput(), "");
}

TEST_F(ExitChain, StopsAtAHandlerThatDoesNotPutItsPredecessorBack) {
  loggerPutsPredecessorBack = false;
  exitCodeToUse = 0;
  EXPECT_EQ(show.run(&entryWithSecondExitHandler), exited(0));
  EXPECT_EQ(show.pc().adapter().cursorStart(), 0x20) << "still hidden";
  EXPECT_EQ(show.pc().adapter().cursorEnd(), 0x20);
}

TEST_F(ExitChain, FailureReportShowsTheLowByteOfTheNumberAndTheLocationInHex) {
  failInsteadOfHalting = true;
  exitCodeToUse = 300;
  EXPECT_EQ(show.run(&entryWithSecondExitHandler), exited(44));
  EXPECT_EQ(show.pc().capturedStandardOutput(), "Runtime error 044 at BEEF:0A0B.\r\n");
}

TEST(CursorGuard, PutsBackExactlyTheShapeFoundEvenAHiddenOne) {
  ShowRun show(testing_support::crlfLines(3));
  show.pc().adapter().setCursorShape(0x2B, 0x0C);
  show.answerEveryWait();
  ASSERT_EQ(show.run(), exited(0));
  EXPECT_EQ(show.pc().adapter().cursorStart(), 0x2B);
  EXPECT_EQ(show.pc().adapter().cursorEnd(), 0x0C);
}

}  // namespace
