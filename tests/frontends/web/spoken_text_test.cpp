// SPDX-License-Identifier: GPL-2.0-or-later
// The words a screen reader gets from a screen: spaced-out headings as words, and a line
// step of the pager as only the line that came into view.
#include "frontends/web/spoken_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/vga_adapter.h"

namespace {

using platform::TextColumns;
using platform::TextRows;

// Takes a frame from a fresh emulated machine, so everything besides the text is as that machine
// starts, then puts a space in each cell's character byte. The attribute bytes stay as captured.
platform::Frame blankFrame() {
  platform::EmulatedPc pc;
  platform::Frame frame = platform::captureFrame(pc);
  for (uint8_t row = 0; row < TextRows; ++row) {
    for (uint8_t column = 0; column < TextColumns; ++column) {
      frame.cells[platform::VgaAdapter::cellOffset(column, row)] = ' ';
    }
  }
  return frame;
}

// Writes from column 0 and cuts the text at the right edge instead of wrapping. Cells past the
// text's end and all attributes keep their values.
void write(platform::Frame& frame, uint8_t row, std::string_view text) {
  for (size_t column = 0; column < text.size() && column < TextColumns; ++column) {
    frame.cells[platform::VgaAdapter::cellOffset(static_cast<uint8_t>(column), row)] =
        static_cast<uint8_t>(text[column]);
  }
}

// The pager's screen: text lines "Line N", from `first` on, one a row above a status line
// that stays, and `blankAt` left blank.
platform::Frame page(int first, int blankAt = 0) {
  platform::Frame frame = blankFrame();
  write(frame, TextRows - 1, "-- more --");
  for (uint8_t row = 0; row + 2 < TextRows; ++row) {
    const int line = first + row;
    if (line != blankAt) {
      write(frame, row, "Line " + std::to_string(line));
    }
  }
  return frame;
}

TEST(SpokenText, ReadsEachRowAsAPersonWould) {
  struct Case {
    const char* row;
    const char* heard;
  };
  // Four single letters with one space between them join, while the two in "A B" stay apart.
  // Uneven gaps join only when the letters have the row to themselves: adding 1996 keeps them
  // separate.
  const Case cases[] = {
      {"                    Q U O R B E L   O N L I N E   E M A G", "QUORBEL ONLINE EMAG\n"},
      {"N E W S : 1 9 9 4 issue", "NEWS : 1994 issue\n"},
      {"\xBA Hello, \xB1\xB1 reader! \xBA", "Hello, reader!\n"},
      {"A B and x y stay apart", "A B and x y stay apart\n"},
      {"a b c d", "abcd\n"},
      {"  q     u    o   r  b   e   l", "quorbel\n"},
      {"  q     u    o   r  b   e   l 1996", "q u o r b e l 1996\n"},
      {"\xDB\xDB\xDB ==== \xB0\xB0", ""},
  };
  for (const Case& row : cases) {
    platform::Frame frame = blankFrame();
    // The other rows are blank and add nothing to the expected text, so one row's words are all
    // that is heard.
    write(frame, 3, row.row);
    EXPECT_EQ(web::spokenText(frame), row.heard) << row.row;
  }
}

TEST(SpokenText, ALineStepSaysOnlyTheRowsThatCameIntoView) {
  struct Case {
    const char* what;
    platform::Frame before;
    platform::Frame after;
    std::optional<std::string> heard;
  };
  platform::Frame recoloured = page(1);
  // Byte 1 is the attribute of the top left cell, so the characters still equal those of page(1).
  recoloured.cells[1] = 0x1F;
  // No value means the change is not a line step. page(24) shares no line with page(1), which ends
  // at 23, so it counts as a new page. A blank line scrolled in is still a step and is heard as
  // "blank".
  const Case cases[] = {
      {"a line down", page(1), page(2), "Line 24\n"},
      {"a line up", page(2), page(1), "Line 1\n"},
      {"two lines down at once", page(1), page(3), "Line 24\nLine 25\n"},
      {"a blank line down", page(1, 24), page(2, 24), "blank\n"},
      {"a new page", page(1), page(24), std::nullopt},
      {"only colours changed", page(1), recoloured, std::nullopt},
      {"a screen from a blank one", blankFrame(), page(1), std::nullopt},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(web::steppedText(row.before, row.after), row.heard) << row.what;
  }
}

}  // namespace
