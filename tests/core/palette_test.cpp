// SPDX-License-Identifier: GPL-2.0-or-later
// Palette capture and fades against the emulated DAC.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/palette/palette_fades.h"
#include "core/show/program.h"
#include "core/termination/termination.h"
#include "tests/support/show_fixture.h"
#include "tests/support/show_schedule.h"

namespace {

using platform::DacRegister;

// The fade sequence the entry below plays, set by each test.
std::vector<void (*)()> fadeSequence;

// Clearing the module state keeps one play's palettes out of the next. Ending through dosTerminate
// instead of haltProgram leaves the DAC as the last fade left it, so the tests can read a
// half-finished palette.
void fadeSequenceEntry() {
  quorbel::zeroModuleState();
  for (void (*step)() : fadeSequence) {
    step();
  }
  platform::dosTerminate(0);
}

// Each play starts on a fresh machine whose registers 100 and 101 hold test colours.
class PaletteFades : public ::testing::Test {
 protected:
  // The machine stays alive in `show` after the run, because dac() and the clock are read from it
  // later; another play replaces it.
  void play(std::vector<void (*)()> sequence) {
    show = std::make_unique<testing_support::ShowRun>(std::nullopt);
    pc().adapter().dac()[100] = {63, 40, 0};
    pc().adapter().dac()[101] = {41, 39, 1};
    fadeSequence = std::move(sequence);
    ASSERT_EQ(show->run(&fadeSequenceEntry), testing_support::exited(0));
  }
  platform::EmulatedPc& pc() { return show->pc(); }
  DacRegister dac(size_t index) { return pc().adapter().dac()[index]; }

  std::unique_ptr<testing_support::ShowRun> show;
};

TEST_F(PaletteFades, FadeOutLowersBy40WithAFloorAndAFadeInBringsTheCaptureBack) {
  // Forty steps of one, each component stopping at 0: 63 ends at 23, 41 at 1, and 40, 39 and 1 at
  // 0.
  play({quorbel::capturePalette, quorbel::fadeOut});
  EXPECT_EQ(dac(100), (DacRegister{23, 0, 0}));
  EXPECT_EQ(dac(101), (DacRegister{1, 0, 0}));
  EXPECT_EQ(dac(0), (DacRegister{0, 0, 0})) << "zero stays zero, never wraps";
  EXPECT_EQ(pc().clock().nowMicros(), testing_support::CaptureMicros + testing_support::FadeOutMicros);

  // Fifty steps are more than the forty taken off, so each component must stop at its captured
  // value: 23 climbs to 63 and no further.
  for (void (*fadeIn)() : {quorbel::fadeInFast, quorbel::fadeInSlow}) {
    play({quorbel::capturePalette, quorbel::fadeOut, fadeIn});
    EXPECT_EQ(dac(100), (DacRegister{63, 40, 0}));
    EXPECT_EQ(dac(101), (DacRegister{41, 39, 1}));
    EXPECT_EQ(quorbel::paletteState.workPalette, quorbel::paletteState.savedPalette);
  }
}

TEST_F(PaletteFades, TwoFadeOutsThenOneFadeInRaiseByAtMost50) {
  // Two fade-outs take 63 to 23 and then to 0, and fifty steps up reach only 50. The captured 40
  // is within reach and is met exactly.
  play({quorbel::capturePalette, quorbel::fadeOut, quorbel::fadeOut, quorbel::fadeInFast});
  EXPECT_EQ(dac(100), (DacRegister{50, 40, 0}));
  EXPECT_EQ(dac(63), (DacRegister{50, 50, 50}));
}

TEST_F(PaletteFades, AFadeInAtFullColourChangesNothingButTakesItsWholeTime) {
  play({quorbel::capturePalette, quorbel::fadeInSlow});
  EXPECT_EQ(dac(100), (DacRegister{63, 40, 0}));
  EXPECT_EQ(pc().clock().nowMicros(), testing_support::CaptureMicros + testing_support::SlowFadeInMicros);
}

// Runs as the last step of a sequence. A failed ASSERT returns before haltProgram, so the entry
// goes on to dosTerminate and the test fails instead of looping in the exit chain.
void endTheProgram() {
  ASSERT_NE(quorbel::paletteState.previousExitHandler, &quorbel::paletteExitHandler)
      << "joined the exit chain twice: it would never end";
  quorbel::haltProgram(0);
}

TEST_F(PaletteFades, AnEndDuringAFadeLeavesTheCapturedColoursHoweverOftenTheyWereCaptured) {
  // The first fade-in has restored full colour by the second capture, so both captures hold the
  // same palette. The last fade-out leaves 63 at 23, and ending through haltProgram has to bring
  // it back.
  play({quorbel::capturePalette, quorbel::fadeOut, quorbel::fadeInFast, quorbel::capturePalette, quorbel::fadeOut,
        endTheProgram});
  EXPECT_EQ(dac(100), (DacRegister{63, 40, 0}));
  EXPECT_EQ(dac(101), (DacRegister{41, 39, 1}));
  EXPECT_EQ(dac(63), (DacRegister{63, 63, 63}));
}

TEST_F(PaletteFades, AFadeBeforeTheCaptureStepsZeroPalettesToBlack) {
  // Work and saved palettes are both zero here, so the fade's ceiling is 0 and its steps write
  // black over the machine's own colours.
  play({quorbel::fadeInFast});
  EXPECT_EQ(dac(63), (DacRegister{0, 0, 0}));
  EXPECT_EQ(dac(100), (DacRegister{0, 0, 0}));
}

}  // namespace
