// SPDX-License-Identifier: GPL-2.0-or-later
// The VGA raster: screen size, glyph pixels, the 9th pixel column, colours from the DAC
// through the attribute map, blink and cursor.
#include "frontends/raster/screen_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "frontends/raster/vga_font.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/frame.h"
#include "tests/support/vga_colours.h"

namespace {

using platform::Rgb8;
using raster::CellHeight;
using raster::CellWidth;
using testing_support::Black;
using testing_support::Blue;
using testing_support::LightGrey;
using testing_support::White;

// A fresh mode-3 screen: default DAC, blanks in 07h, cursor hidden unless a test shows it.
platform::Frame freshFrame() {
  platform::EmulatedPc pc;
  platform::Frame frame = platform::captureFrame(pc);
  frame.cursorStart = platform::CursorHiddenBit;
  frame.blinkOn = true;
  return frame;
}

// Each cell is two bytes, the character and then its attribute: background in bits 4-6, foreground
// in bits 0-3, blink in bit 7.
void putCell(platform::Frame& frame, uint8_t column, uint8_t row, uint8_t character, uint8_t attribute) {
  frame.cells[platform::VgaAdapter::cellOffset(column, row)] = character;
  frame.cells[platform::VgaAdapter::cellOffset(column, row) + 1u] = attribute;
}

Rgb8 pixel(const raster::Raster& raster, size_t column, size_t row, size_t x, size_t line) {
  return raster.at(column * CellWidth + x, row * CellHeight + line);
}

TEST(ScreenRaster, IsA720By400ScreenOfTheFrameColours) {
  platform::Frame frame = freshFrame();
  const raster::Raster raster = raster::rasterizeFrame(frame);
  EXPECT_EQ(raster.width, 720u);
  EXPECT_EQ(raster.height, 400u);
  ASSERT_EQ(raster.pixels.size(), 720u * 400u);
  EXPECT_EQ(raster.at(719, 399), Black);
}

TEST(ScreenRaster, DrawsGlyphsLeftmostPixelFromBit7InTheirCell) {
  platform::Frame frame = freshFrame();
  // The last cell shows that neither the right nor the bottom edge is cut off; DBh lights all nine
  // columns because it is one of the block graphics.
  putCell(frame, 79, 24, 0xDB, 0x1F);  // full block, white on blue, in the last cell
  putCell(frame, 3, 2, 0xDF, 0x07);    // upper half block: scan lines 0-6 in the VGA font
  putCell(frame, 5, 2, 'A', 0x07);
  const raster::Raster raster = raster::rasterizeFrame(frame);
  for (size_t line = 0; line < CellHeight; ++line) {
    for (size_t x = 0; x < CellWidth; ++x) {
      EXPECT_EQ(pixel(raster, 79, 24, x, line), White) << x << "," << line;
      EXPECT_EQ(pixel(raster, 3, 2, x, line), line < 7 ? LightGrey : Black) << x << "," << line;
    }
  }
  // This is picture column 78 * 9 + 8 = 710, directly left of the full block, which begins at 711.
  EXPECT_EQ(pixel(raster, 78, 24, 8, 15), Black) << "the neighbour stays blank";
  const raster::Glyph& a = raster::VgaFont8x16['A'];
  for (size_t line = 0; line < CellHeight; ++line) {
    for (size_t x = 0; x < 8; ++x) {
      // The mask walks from 80h at x = 0 to 01h at x = 7; the ninth column has no bit in the font
      // and is left to the next test.
      EXPECT_EQ(pixel(raster, 5, 2, x, line), (a[line] & (0x80 >> x)) != 0 ? LightGrey : Black) << x << "," << line;
    }
  }
}

TEST(ScreenRaster, NinthColumnRepeatsTheEighthOnlyForLineAndBlockGraphics) {
  struct Case {
    uint8_t character;
    bool repeats;
  };
  // The repeating characters lie in C0h-DFh. The shades B1h and B2h and the underscore 5Fh lie
  // outside it, though they light their eighth column too.
  for (const Case& c : {Case{0xC0, true}, Case{0xC4, true}, Case{0xDF, true}, Case{0xDB, true}, Case{0xB2, false},
                        Case{0xB1, false}, Case{0x5F, false}}) {
    platform::Frame frame = freshFrame();
    putCell(frame, 10, 5, c.character, 0x0F);
    const raster::Raster raster = raster::rasterizeFrame(frame);
    const raster::Glyph& glyph = raster::VgaFont8x16[c.character];
    size_t litEighth = 0;
    for (size_t line = 0; line < CellHeight; ++line) {
      const bool eighth = (glyph[line] & 0x01) != 0;
      litEighth += eighth ? 1u : 0u;
      EXPECT_EQ(pixel(raster, 10, 5, 7, line), eighth ? White : Black);
      EXPECT_EQ(pixel(raster, 10, 5, 8, line), eighth && c.repeats ? White : Black)
          << "character " << int{c.character} << ", line " << line;
    }
    // A glyph with an empty eighth column would pass both checks above whether or not it repeats,
    // so each case has to light that column at least once.
    EXPECT_GT(litEighth, 0u) << "character " << int{c.character} << " shows nothing in its 8th column";
  }
}

TEST(ScreenRaster, ColoursComeFromTheDacThroughTheAttributeMap) {
  platform::Frame frame = freshFrame();
  putCell(frame, 0, 0, 0xDB, 0x09);  // light blue: DAC register 57
  putCell(frame, 1, 0, 0xDB, 0x06);  // brown: DAC register 20, not 6
  putCell(frame, 2, 0, ' ', 0x10);   // blue background: DAC register 1
  // DAC components have six bits and pixels eight: 63 becomes 255 and 21 becomes 85, as the
  // expected colours below show.
  frame.dac[57] = {63, 0, 21};
  frame.dac[20] = {1, 2, 3};
  // White in register 6 exposes a lookup that skips the attribute map: the brown cell would then
  // come out as {255, 255, 255} and not as {4, 8, 12}.
  frame.dac[6] = {63, 63, 63};
  const raster::Raster raster = raster::rasterizeFrame(frame);
  EXPECT_EQ(pixel(raster, 0, 0, 4, 4), (Rgb8{255, 0, 85}));
  EXPECT_EQ(pixel(raster, 1, 0, 4, 4), (Rgb8{4, 8, 12}));
  EXPECT_EQ(pixel(raster, 2, 0, 4, 4), Blue);
}

TEST(ScreenRaster, BlinkingCellsShowOnlyTheirBackgroundInTheOffPhase) {
  platform::Frame frame = freshFrame();
  // 9Fh is the blink bit 80h, background 1 and foreground 15. A full block has no background dots,
  // so the blue seen in the off phase can come only from hiding the foreground.
  putCell(frame, 0, 0, 0xDB, 0x9F);  // blinking white on blue
  frame.blinkOn = true;
  EXPECT_EQ(pixel(raster::rasterizeFrame(frame), 0, 0, 0, 0), White);
  frame.blinkOn = false;
  EXPECT_EQ(pixel(raster::rasterizeFrame(frame), 0, 0, 0, 0), Blue);
}

TEST(ScreenRaster, VisibleCursorCoversItsScanLinesInTheCellForeground) {
  platform::Frame frame = freshFrame();
  // A blank has no dots of its own, so yellow in this cell can come only from the cursor.
  putCell(frame, 4, 3, ' ', 0x0E);
  frame.cursorColumn = 4;
  frame.cursorRow = 3;
  frame.cursorStart = 14;
  frame.cursorEnd = 15;
  frame.cursorBlinkOn = true;
  const Rgb8 yellow = frame.colourRgb(14);
  const raster::Raster shown = raster::rasterizeFrame(frame);
  EXPECT_EQ(pixel(shown, 4, 3, 0, 13), Black);
  EXPECT_EQ(pixel(shown, 4, 3, 0, 14), yellow);
  EXPECT_EQ(pixel(shown, 4, 3, 7, 15), yellow);
  frame.cursorBlinkOn = false;
  EXPECT_EQ(pixel(raster::rasterizeFrame(frame), 4, 3, 0, 14), Black);
  frame.cursorBlinkOn = true;
  // The line number stays 14 and the cursor's blink phase is on, which leaves the hidden bit as
  // the one reason for black.
  frame.cursorStart = 14 | platform::CursorHiddenBit;
  EXPECT_EQ(pixel(raster::rasterizeFrame(frame), 4, 3, 0, 14), Black);
}

// The shape a program gives as CGA scan lines, scaled to the VGA's 16-line cell.
struct CursorShapeCase {
  const char* name;
  uint8_t start;
  uint8_t end;
  // First and last line, both included: {14, 14} is a cursor one line high.
  platform::CursorScanLines lines;
};

void PrintTo(const CursorShapeCase& row, std::ostream* out) { *out << row.name; }

class CursorShape : public testing::TestWithParam<CursorShapeCase> {};

TEST_P(CursorShape, CoversTheScanLinesAVgaBiosSetsForIt) {
  const CursorShapeCase& shape = GetParam();
  EXPECT_EQ(platform::cursorScanLines(shape.start, shape.end), shape.lines);
}

INSTANTIATE_TEST_SUITE_P(ScreenRaster, CursorShape,
                         testing::Values(CursorShapeCase{"StartUpUnderline", 0x06, 0x07, {13, 14}},
                                         CursorShapeCase{"OneLine", 0x07, 0x07, {14, 14}},
                                         CursorShapeCase{"ThreeLines", 0x05, 0x07, {12, 14}},
                                         CursorShapeCase{"FullBlock", 0x00, 0x07, {0, 15}},
                                         CursorShapeCase{"LowerHalf", 0x04, 0x07, {8, 15}},
                                         CursorShapeCase{"AlreadyInTheCell", 0x0D, 0x0E, {13, 14}},
                                         CursorShapeCase{"EndBeyondTheCga", 0x02, 0x0F, {2, 15}},
                                         CursorShapeCase{"StartBelowEnd", 0x07, 0x02, {7, 2}}),
                         [](const testing::TestParamInfo<CursorShapeCase>& shapeCase) { return shapeCase.param.name; });

TEST(ScreenRaster, HiddenCursorShapesCoverNoLine) {
  EXPECT_FALSE(platform::cursorScanLines(0x20, 0x20).coversAny());
  // 26h with 07h has the same line numbers as the visible shape in the next check; bit 5 alone
  // makes the difference.
  EXPECT_FALSE(platform::cursorScanLines(0x26, 0x07).coversAny());
  EXPECT_TRUE(platform::cursorScanLines(0x06, 0x07).coversAny());
}

// The shape of a fresh mode 3 shows on lines 13 and 14 over the glyph's eight dots; the
// ninth column joins in only for the line graphics, as a glyph's dots would.
TEST(ScreenRaster, StartUpCursorShowsOnTheTwoLinesAboveTheCellsLastOverTheGlyphsDots) {
  platform::Frame frame = freshFrame();
  frame.cursorStart = platform::ModeThreeCursorStart;
  frame.cursorEnd = platform::ModeThreeCursorEnd;
  frame.cursorBlinkOn = true;
  frame.cursorRow = 10;
  for (const uint8_t character : {uint8_t{' '}, uint8_t{0xC4}}) {
    putCell(frame, 0, 10, character, 0x07);
    frame.cursorColumn = 0;
    const raster::Raster shown = raster::rasterizeFrame(frame);
    for (const size_t line : {size_t{12}, size_t{13}, size_t{14}, size_t{15}}) {
      const bool cursorLine = line == 13 || line == 14;
      for (size_t x = 0; x < 8; ++x) {
        EXPECT_EQ(pixel(shown, 0, 10, x, line), cursorLine ? LightGrey : Black) << x << "," << line;
      }
      // The cursor follows the glyph's rule for the ninth column: C4h repeats its eighth dot
      // there, a blank does not.
      const bool ninthLit = cursorLine && character == 0xC4;
      EXPECT_EQ(pixel(shown, 0, 10, 8, line), ninthLit ? LightGrey : Black) << int{character} << " line " << line;
    }
  }
}

TEST(ScreenRaster, CursorWithItsStartBelowItsEndShowsNothing) {
  platform::Frame frame = freshFrame();
  putCell(frame, 0, 0, ' ', 0x0F);
  frame.cursorColumn = 0;
  frame.cursorRow = 0;
  frame.cursorStart = 12;
  frame.cursorEnd = 3;
  frame.cursorBlinkOn = true;
  const raster::Raster raster = raster::rasterizeFrame(frame);
  for (size_t line = 0; line < CellHeight; ++line) {
    EXPECT_EQ(pixel(raster, 0, 0, 0, line), Black) << line;
  }
}

TEST(ScreenRaster, DrawingIntoABufferOverwritesEveryPixelAsTheOwnedCopyShowsIt) {
  platform::Frame frame = freshFrame();
  putCell(frame, 7, 7, 'Q', 0x9E);
  frame.blinkOn = false;
  // The buffer starts in a colour that the frame does not contain, so a pixel that drawFrame
  // passes over is counted below.
  std::vector<Rgb8> pixels(raster::ScreenPixels, Rgb8{1, 2, 3});
  raster::drawFrame(frame, raster::ScreenPixelsView{pixels.data(), raster::ScreenPixels});
  EXPECT_EQ(pixels, raster::rasterizeFrame(frame).pixels);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), Rgb8{1, 2, 3}), 0);
}

}  // namespace
