// SPDX-License-Identifier: GPL-2.0-or-later
// A frame's view of the screen, which every front end draws from: a cell's attribute as the
// colours it shows, and the blink phases of the cells and the cursor.
#include "platform/emulated/frame.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/emulated/emulated_pc.h"
#include "tests/support/vga_colours.h"

namespace {

using platform::Rgb8;
using namespace testing_support;

struct AttributeCase {
  uint8_t attribute;
  bool blinkOn;
  Rgb8 foreground;
  Rgb8 background;
  bool glyphShown;
};

TEST(FrameCellColours, DecodeForegroundBackgroundAndBlinkFromTheAttribute) {
  const AttributeCase cases[] = {
      {0x07, true, LightGrey, Black, true}, {0x1E, true, Yellow, Blue, true},
      {0x4C, false, LightRed, Red, true},    // no blink bit: the off phase changes nothing
      {0x8E, true, Yellow, Black, true},     // blinking, on phase
      {0x8E, false, Yellow, Black, false},   // blinking, off phase: background only
      {0xF0, true, Black, LightGrey, true},  // bit 7 blinks; it never brightens the background
      {0x66, true, Brown, Brown, true},
  };
  platform::EmulatedPc pc;
  for (const AttributeCase& c : cases) {
    pc.adapter().putCell(40, 12, 'A', c.attribute);
    platform::Frame frame = platform::captureFrame(pc);
    frame.blinkOn = c.blinkOn;
    const platform::Frame::CellColours colours = frame.cellColours(40, 12);
    EXPECT_EQ(colours.foreground, c.foreground) << std::hex << int{c.attribute};
    EXPECT_EQ(colours.background, c.background) << std::hex << int{c.attribute};
    EXPECT_EQ(colours.glyphShown, c.glyphShown) << std::hex << int{c.attribute} << " blinkOn " << c.blinkOn;
  }
}

// Cells blink 16 refreshes on and 16 off, the cursor twice as fast; both start on.
TEST(FrameBlink, CellsAndCursorChangePhaseAtTheirOwnPeriods) {
  struct Case {
    uint64_t refresh;
    bool cellsOn;
    bool cursorOn;
  };
  const Case cases[] = {{0, true, true},    {7, true, true},   {8, true, false},
                        {15, true, false},  {16, false, true}, {24, false, false},
                        {31, false, false}, {32, true, true},  {1'000'000'015, true, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(platform::blinkingCellsShowForegroundAt(c.refresh), c.cellsOn) << c.refresh;
    EXPECT_EQ(platform::cursorShowsAt(c.refresh), c.cursorOn) << c.refresh;
  }
}

}  // namespace
