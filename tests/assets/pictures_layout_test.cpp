// SPDX-License-Identifier: GPL-2.0-or-later
// Each built-in picture against its layout: which rows and columns hold drawing or text, in
// which attributes and glyphs, and blanks everywhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/screens/pictures.h"

namespace {

using quorbel::cellAt;
using quorbel::ScreenImage;
using quorbel::TextCell;

constexpr uint8_t BlankAttribute = 0x0F;
constexpr uint8_t BlinkBit = 0x80;
constexpr uint8_t MiddleDot = 0xFA;
constexpr uint8_t SmallSquare = 0xFE;

const std::set<uint8_t> DrawingGlyphs{0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, SmallSquare, MiddleDot};
const std::set<uint8_t> ShadeGlyphs{0xB0, 0xB1, 0xB2};
const std::set<uint8_t> BlockGlyphs{0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, SmallSquare};

bool isBlank(const TextCell& cell) { return cell.character == ' '; }
bool isPrintableAscii(uint8_t character) { return character >= 0x20 && character <= 0x7E; }
uint8_t background(uint8_t attribute) { return static_cast<uint8_t>((attribute >> 4) & 0x07); }

std::string where(uint8_t column, uint8_t row) {
  return "column " + std::to_string(column) + ", row " + std::to_string(row);
}

// Blocks: shade, block and small-square glyphs; Text: printable ASCII and the middle dot.
enum class Fill : uint8_t { Blocks, Text };

// A rectangle of the screen where drawing or text may stand, in the attributes listed.
struct Area {
  std::string_view name;
  uint8_t firstRow;
  uint8_t lastRow;
  uint8_t firstColumn;
  uint8_t lastColumn;
  Fill fill;
  std::set<uint8_t> attributes;

  bool contains(uint8_t column, uint8_t row) const {
    return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
  }
  bool allows(const TextCell& cell) const {
    const bool glyphFits = fill == Fill::Blocks ? BlockGlyphs.contains(cell.character)
                                                : isPrintableAscii(cell.character) || cell.character == MiddleDot;
    return glyphFits && attributes.contains(cell.attribute);
  }
};

// A row whose text must start and end exactly at the columns given.
struct TextSpan {
  uint8_t row;
  uint8_t firstColumn;
  uint8_t lastColumn;
};

// Cells that must hold exactly this character and attribute.
struct ExactCells {
  uint8_t row;
  uint8_t firstColumn;
  uint8_t lastColumn;
  uint8_t character;
  uint8_t attribute;
};

struct Layout {
  std::string_view name;
  const ScreenImage* picture;
  std::vector<Area> areas;
  std::vector<TextSpan> spans;
  std::vector<ExactCells> exact;
};

// Names the picture in test output instead of dumping the table's bytes.
void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

const std::vector<Layout>& layouts() {
  static const std::vector<Layout> table{
      {"title",
       &quorbel::TitlePicture,
       {
           {"lettering", 2, 13, 1, 78, Fill::Blocks, {0x07, 0x08, 0x09, 0x77, 0x78, 0x79}},
           {"emblem", 15, 18, 11, 33, Fill::Blocks, {0x09}},
           {"blurb", 15, 19, 38, 69, Fill::Text, {0x08}},
           {"upper dot", 15, 15, 37, 37, Fill::Text, {0x08}},
           {"lower dot", 19, 19, 37, 37, Fill::Text, {0x08}},
       },
       {},
       {{15, 37, 37, MiddleDot, 0x08}, {19, 37, 37, MiddleDot, 0x08}}},
      {"logo",
       &quorbel::LogoPicture,
       {
           {"upper letter rows", 4, 6, 1, 79, Fill::Blocks, {0x79, 0x7D, 0x77, 0x07, 0x09, 0x0D}},
           {"lower letter rows", 7, 9, 1, 79, Fill::Blocks, {0x73, 0x7A, 0x77, 0x07, 0x09, 0x0D}},
           {"notice", 14, 16, 15, 63, Fill::Text, {0x07}},
       },
       {{14, 22, 55}, {15, 15, 63}, {16, 34, 41}},
       {{3, 1, 79, 0xDF, 0x08},
        {10, 1, 79, 0xDC, 0x08},
        {11, 6, 6, 'q', 0x07},
        {11, 18, 18, 'u', 0x07},
        {11, 31, 31, 'o', 0x07},
        {11, 45, 45, 'r', 0x07},
        {11, 57, 57, 'b', 0x07},
        {11, 66, 66, 'e', 0x07},
        {11, 74, 74, 'l', 0x07}}},
      {"info",
       &quorbel::InfoPicture,
       {
           {"heading", 1, 1, 4, 41, Fill::Text, {0x08}},
           {"announcement", 3, 8, 4, 76, Fill::Text, {0x0F, 0x09}},
           {"notice", 10, 10, 13, 63, Fill::Text, {0x08}},
       },
       {{1, 4, 41}, {10, 13, 63}},
       {{2, 1, 1, '+', 0x08},
        {2, 2, 77, '-', 0x08},
        {2, 78, 78, '+', 0x08},
        {9, 1, 1, '+', 0x08},
        {9, 2, 77, '-', 0x08},
        {9, 78, 78, '+', 0x08}}},
  };
  return table;
}

class PictureLayout : public testing::TestWithParam<Layout> {
 protected:
  const ScreenImage& picture() const { return *GetParam().picture; }

  bool isExact(uint8_t column, uint8_t row) const {
    return std::ranges::any_of(GetParam().exact, [&](const ExactCells& run) {
      return run.row == row && column >= run.firstColumn && column <= run.lastColumn;
    });
  }
};

TEST_P(PictureLayout, EveryCellUsesThePictureGlyphsWithBit7Clear) {
  for (uint8_t row = 1; row <= quorbel::ScreenRows; ++row) {
    for (uint8_t column = 1; column <= quorbel::ScreenColumns; ++column) {
      const TextCell& cell = cellAt(picture(), column, row);
      EXPECT_TRUE(isPrintableAscii(cell.character) || DrawingGlyphs.contains(cell.character))
          << where(column, row) << " holds " << int{cell.character};
      EXPECT_EQ(cell.attribute & BlinkBit, 0) << where(column, row);
    }
  }
}

TEST_P(PictureLayout, BlanksAreSpacesInWhiteOnBlack) {
  for (uint8_t row = 1; row <= quorbel::ScreenRows; ++row) {
    for (uint8_t column = 1; column <= quorbel::ScreenColumns; ++column) {
      const TextCell& cell = cellAt(picture(), column, row);
      if (isBlank(cell)) {
        EXPECT_EQ(cell.attribute, BlankAttribute) << where(column, row);
      }
    }
  }
}

TEST_P(PictureLayout, DrawingAndTextStayInTheirAreas) {
  for (uint8_t row = 1; row <= quorbel::ScreenRows; ++row) {
    for (uint8_t column = 1; column <= quorbel::ScreenColumns; ++column) {
      const TextCell& cell = cellAt(picture(), column, row);
      if (isBlank(cell) || isExact(column, row)) {
        continue;
      }
      const bool placed = std::ranges::any_of(
          GetParam().areas, [&](const Area& area) { return area.contains(column, row) && area.allows(cell); });
      EXPECT_TRUE(placed) << where(column, row) << ": character " << int{cell.character} << " in attribute "
                          << int{cell.attribute} << " belongs to no area of the layout";
    }
  }
}

TEST_P(PictureLayout, FixedCellsHoldTheirCharacters) {
  for (const ExactCells& run : GetParam().exact) {
    for (uint8_t column = run.firstColumn; column <= run.lastColumn; ++column) {
      const TextCell& cell = cellAt(picture(), column, run.row);
      EXPECT_EQ(cell, (TextCell{run.character, run.attribute})) << where(column, run.row);
    }
  }
}

TEST_P(PictureLayout, TextRowsSpanTheirColumns) {
  for (const TextSpan& span : GetParam().spans) {
    uint8_t first = 0;
    uint8_t last = 0;
    for (uint8_t column = 1; column <= quorbel::ScreenColumns; ++column) {
      if (!isBlank(cellAt(picture(), column, span.row))) {
        first = first == 0 ? column : first;
        last = column;
      }
    }
    EXPECT_EQ(first, span.firstColumn) << "row " << int{span.row};
    EXPECT_EQ(last, span.lastColumn) << "row " << int{span.row};
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureLayout, testing::ValuesIn(layouts()),
                         [](const testing::TestParamInfo<Layout>& param) { return std::string(param.param.name); });

// What the area rules alone cannot say about each picture.

size_t countCells(const ScreenImage& picture, uint8_t firstRow, uint8_t lastRow, auto predicate) {
  size_t count = 0;
  for (uint8_t row = firstRow; row <= lastRow; ++row) {
    for (uint8_t column = 1; column <= quorbel::ScreenColumns; ++column) {
      count += predicate(cellAt(picture, column, row)) ? 1u : 0u;
    }
  }
  return count;
}

TEST(TitlePicture, LetteringIsMostlyShadedGreyWithOneGreyCellAndOneSmallSquare) {
  const ScreenImage& title = quorbel::TitlePicture;
  const auto onGrey = countCells(title, 2, 13, [](const TextCell& c) { return background(c.attribute) == 7; });
  const auto blueShades = countCells(
      title, 2, 13, [](const TextCell& c) { return c.attribute == 0x79 && ShadeGlyphs.contains(c.character); });
  const auto blue = countCells(title, 2, 13, [](const TextCell& c) { return c.attribute == 0x79; });
  EXPECT_GT(onGrey, 100u) << "the letters are drawn on light grey";
  EXPECT_GT(blueShades * 2, blue) << "most 79h cells are shades";
  EXPECT_EQ(countCells(title, 1, 25, [](const TextCell& c) { return c.attribute == 0x77; }), 1u);
  EXPECT_EQ(countCells(title, 1, 25, [](const TextCell& c) { return c.character == SmallSquare; }), 1u);
  EXPECT_EQ(countCells(title, 2, 13, [](const TextCell& c) { return c.character == SmallSquare; }), 1u);
}

TEST(TitlePicture, EveryLetteringRowAndEveryBlurbLineHoldsSomething) {
  for (uint8_t row = 2; row <= 13; ++row) {
    EXPECT_GT(countCells(quorbel::TitlePicture, row, row, [](const TextCell& c) { return !isBlank(c); }), 0u)
        << "row " << int{row};
  }
  for (uint8_t row = 15; row <= 19; ++row) {
    bool hasText = false;
    for (uint8_t column = 38; column <= 69; ++column) {
      const TextCell& cell = cellAt(quorbel::TitlePicture, column, row);
      hasText = hasText || (isPrintableAscii(cell.character) && !isBlank(cell));
    }
    EXPECT_TRUE(hasText) << "blurb row " << int{row};
  }
}

// The lettering stands on rows 2 to 13; most of its rows span columns 9 to 72.
TEST(TitlePicture, MostLetteringRowsSpanColumns9To72) {
  int spanning = 0;
  for (uint8_t row = 2; row <= 13; ++row) {
    uint8_t first = 0;
    uint8_t last = 0;
    for (uint8_t column = 1; column <= quorbel::ScreenColumns; ++column) {
      if (!isBlank(cellAt(quorbel::TitlePicture, column, row))) {
        first = first == 0 ? column : first;
        last = column;
      }
    }
    spanning += first == 9 && last == 72 ? 1 : 0;
  }
  EXPECT_GT(spanning, 6) << "of the 12 lettering rows";
}

// The big letters: column runs of rows 4-9 split by single blank columns.
struct LetterRun {
  uint8_t firstColumn;
  uint8_t lastColumn;
};

std::vector<LetterRun> logoLetters() {
  std::vector<LetterRun> runs;
  for (uint8_t column = 1; column <= quorbel::ScreenColumns; ++column) {
    bool inked = false;
    for (uint8_t row = 4; row <= 9; ++row) {
      inked = inked || !isBlank(cellAt(quorbel::LogoPicture, column, row));
    }
    if (!inked) {
      continue;
    }
    if (!runs.empty() && runs.back().lastColumn + 1 == column) {
      runs.back().lastColumn = column;
    } else {
      runs.push_back({column, column});
    }
  }
  return runs;
}

TEST(LogoPicture, SevenLettersSeparatedBySingleBlankColumnsOverTheLowerCaseName) {
  constexpr std::array<uint8_t, 7> LowerCaseColumns{6, 18, 31, 45, 57, 66, 74};
  const std::vector<LetterRun> letters = logoLetters();
  ASSERT_EQ(letters.size(), 7u);
  for (size_t i = 0; i < letters.size(); ++i) {
    const int width = letters[i].lastColumn - letters[i].firstColumn + 1;
    EXPECT_GE(width, 4) << "letter " << i;
    EXPECT_LE(width, 14) << "letter " << i;
    EXPECT_GE(LowerCaseColumns[i], letters[i].firstColumn) << "letter " << i;
    EXPECT_LE(LowerCaseColumns[i], letters[i].lastColumn) << "letter " << i;
    if (i > 0) {
      EXPECT_EQ(letters[i].firstColumn, letters[i - 1].lastColumn + 2) << "gap before letter " << i;
    }
  }
}

TEST(LogoPicture, LettersAreLightGreyCellsWithShadesBlocksAndSquares) {
  const ScreenImage& logo = quorbel::LogoPicture;
  const auto inked = countCells(logo, 4, 9, [](const TextCell& c) { return !isBlank(c); });
  const auto onGrey = countCells(logo, 4, 9, [](const TextCell& c) { return background(c.attribute) == 7; });
  EXPECT_GT(onGrey * 2, inked) << "most of each letter is light grey background";
  EXPECT_GT(countCells(logo, 4, 9, [](const TextCell& c) { return c.character == SmallSquare; }), 0u);
  EXPECT_GT(countCells(logo, 4, 9, [](const TextCell& c) { return c.attribute == 0x07; }), 0u);
  const auto plainGrey = countCells(logo, 4, 9, [](const TextCell& c) { return c.attribute == 0x77; });
  EXPECT_GT(plainGrey, 0u);
  EXPECT_LT(plainGrey * 10, onGrey) << "only a few plain grey cells";
}

TEST(InfoPicture, AnnouncementStartsAtColumn4AndItsLongestLineEndsAt76) {
  uint8_t longest = 0;
  for (uint8_t row = 3; row <= 8; ++row) {
    EXPECT_FALSE(isBlank(cellAt(quorbel::InfoPicture, 4, row))) << "row " << int{row};
    for (uint8_t column = 1; column <= quorbel::ScreenColumns; ++column) {
      if (!isBlank(cellAt(quorbel::InfoPicture, column, row))) {
        longest = std::max(longest, column);
      }
    }
  }
  EXPECT_EQ(longest, 76);
  const auto pickedOut = countCells(quorbel::InfoPicture, 3, 8, [](const TextCell& c) { return c.attribute == 0x09; });
  const auto plain = countCells(quorbel::InfoPicture, 3, 8,
                                [](const TextCell& c) { return c.attribute == BlankAttribute && !isBlank(c); });
  EXPECT_GT(pickedOut, 0u);
  EXPECT_GT(plain, pickedOut) << "only some words are picked out";
}

}  // namespace
