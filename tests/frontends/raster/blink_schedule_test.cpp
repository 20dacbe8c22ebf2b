// SPDX-License-Identifier: GPL-2.0-or-later
// The blink schedule against the raster it schedules: between two predicted changes the
// drawn picture stays the same, at each one it changes, and looksTheSame agrees with the
// pixels.
#include "frontends/raster/blink_schedule.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "frontends/raster/screen_raster.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/frame.h"

namespace {

using platform::Frame;

// Steps a captured frame through successive refreshes and holds the schedule's answer against real
// pixels. A Screen case becomes a Frame through screenFrame, frameAtRefresh returns a copy of it
// carrying the blink phases of one refresh, and the parameterized test rasterizes neighbouring
// copies and compares them with nextBlinkChange and looksTheSame. The plain tests at the end cover
// a screen on which nothing blinks and DAC changes that do or do not reach the picture. Frames are
// passed by value here, so the caller's stays as captured.
Frame frameAtRefresh(Frame frame, uint64_t refresh) {
  platform::setBlinkPhases(frame, refresh);
  return frame;
}

struct Screen {
  std::string name;
  bool blinkingCell;
  uint8_t cursorStart;
  uint8_t cursorEnd;
  uint8_t cursorRow = 0;
};

// googletest finds this by argument-dependent lookup, so it has to stay in Screen's namespace;
// without it a failing case is printed as raw bytes.
void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

Frame screenFrame(const Screen& screen) {
  platform::EmulatedPc pc;
  Frame frame = platform::captureFrame(pc);
  frame.cells[platform::VgaAdapter::cellOffset(3, 4)] = 'Q';
  if (screen.blinkingCell) {
    // 8Eh is the blink bit 80h with yellow (14) on black (0), so the Q vanishes in the off phase.
    frame.cells[platform::VgaAdapter::cellOffset(3, 4) + 1u] = 0x8E;
  }
  frame.cursorColumn = 10;
  frame.cursorRow = screen.cursorRow;
  frame.cursorStart = screen.cursorStart;
  frame.cursorEnd = screen.cursorEnd;
  return frame;
}

class BlinkSchedule : public testing::TestWithParam<Screen> {};

TEST_P(BlinkSchedule, PredictsExactlyTheRefreshesWhereThePictureChanges) {
  const Frame frame = screenFrame(GetParam());
  // The picture depends on the refresh only through the two blink phases: draw each pair once.
  std::map<std::pair<bool, bool>, std::vector<platform::Rgb8>> pictures;
  // References can be returned because std::map keeps its nodes in place: the picture found for
  // now stays valid while the one for next is inserted.
  const auto picture = [&](const Frame& phased) -> const std::vector<platform::Rgb8>& {
    auto [entry, added] = pictures.try_emplace({phased.blinkOn, phased.cursorBlinkOn});
    if (added) {
      entry->second = raster::rasterizeFrame(phased).pixels;
    }
    return entry->second;
  };
  for (uint64_t refresh = 0; refresh < 70; ++refresh) {
    const Frame now = frameAtRefresh(frame, refresh);
    const Frame next = frameAtRefresh(frame, refresh + 1);
    const bool pixelsEqual = picture(now) == picture(next);
    const std::optional<uint64_t> change = raster::nextBlinkChange(frame, refresh);
    // A change further off must not count here: from refresh 7, an answer of 8 predicts that the
    // neighbours differ, an answer of 9 that they are equal.
    const bool predicted = change.has_value() && *change == refresh + 1;
    EXPECT_EQ(!pixelsEqual, predicted) << "between refresh " << refresh << " and the next";
    EXPECT_EQ(raster::looksTheSame(now, next), pixelsEqual) << "refresh " << refresh;
    if (change) {
      EXPECT_GT(*change, refresh) << "a change is always still to come";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, BlinkSchedule,
                         testing::Values(Screen{"StillScreenHiddenCursor", false, 0x20, 0x00},
                                         Screen{"BlinkingCell", true, 0x20, 0x00},
                                         Screen{"VisibleCursor", false, 0x06, 0x07},
                                         Screen{"BlinkingCellAndCursor", true, 0x0E, 0x0F},
                                         // A start below the end, or a cell below the screen, shows no cursor.
                                         Screen{"CursorStartBelowItsEnd", false, 0x09, 0x03},
                                         Screen{"CursorBelowTheScreen", true, 0x06, 0x07, 25},
                                         Screen{"HiddenByBitFiveWhateverItsLines", true, 0x26, 0x07}),
                         [](const testing::TestParamInfo<Screen>& screen) { return screen.param.name; });

TEST(BlinkScheduleNothingBlinks, NeverWakesForAStillScreen) {
  const Frame frame = screenFrame(Screen{"", false, 0x20, 0x20});
  EXPECT_FALSE(raster::nextBlinkChange(frame, 0).has_value());
  EXPECT_FALSE(raster::nextBlinkChange(frame, 1'000'000).has_value());
}

TEST(BlinkScheduleLooksTheSame, SeesOnlyTheColoursTheTextShows) {
  const Frame frame = screenFrame(Screen{"", false, 0x20, 0x20});
  Frame unusedRegister = frame;
  unusedRegister.dac[8].red = 63;  // colour 8 is drawn from register 56, not 8
  EXPECT_TRUE(raster::looksTheSame(frame, unusedRegister));
  Frame brown = frame;
  brown.dac[20].green = 0;  // colour 6 is drawn from register 20
  EXPECT_FALSE(raster::looksTheSame(frame, brown));
  Frame moved = frame;
  moved.cells[0] = 'x';
  EXPECT_FALSE(raster::looksTheSame(frame, moved));
}

}  // namespace
