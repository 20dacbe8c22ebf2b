// SPDX-License-Identifier: GPL-2.0-or-later
// The code page table over all 256 bytes: what goes out for each screen cell must be one
// printable character, the one the table file names for it.
#include "charsets/cp437.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "charsets/utf8.h"

namespace {

bool isBlankByte(int byte) { return byte == 0x00 || byte == 0x20 || byte == 0xFF; }

TEST(Cp437, EveryByteShowsOnePrintableCharacterOfItsOwn) {
  std::map<char32_t, int> byteOfCodePoint;
  for (int byte = 0; byte < 256; ++byte) {
    const utf8::DecodedText decoded = utf8::decode(cp437::glyph(static_cast<uint8_t>(byte)));
    ASSERT_FALSE(decoded.invalidAt.has_value()) << byte;
    ASSERT_EQ(decoded.codePoints.size(), 1u) << byte;
    const char32_t shown = decoded.codePoints[0];
    EXPECT_EQ(cp437::showsBlank(static_cast<uint8_t>(byte)), isBlankByte(byte)) << byte;
    // C0 and C1 controls and DEL would act on the terminal instead of showing.
    EXPECT_FALSE(shown < 0x20 || (shown >= 0x7F && shown < 0xA0)) << byte;
    if (isBlankByte(byte)) {
      EXPECT_EQ(shown, U' ') << byte;
      continue;
    }
    if (byte > 0x20 && byte < 0x7F) {
      EXPECT_EQ(shown, static_cast<char32_t>(byte)) << "ASCII shows itself: " << byte;
    }
    const auto [earlier, added] = byteOfCodePoint.emplace(shown, byte);
    EXPECT_TRUE(added) << byte << " shows the same glyph as " << earlier->second;
  }
}

TEST(Cp437, ATypedUpperGlyphGivesBackItsByte) {
  for (int byte = 0x80; byte < 0xFF; ++byte) {
    const utf8::DecodedText decoded = utf8::decode(cp437::glyph(static_cast<uint8_t>(byte)));
    ASSERT_EQ(decoded.codePoints.size(), 1u) << byte;
    EXPECT_EQ(cp437::upperByteFor(decoded.codePoints[0]), byte) << byte;
  }
  // The glyphs of control bytes never come back as those bytes: a typed arrow is no Esc.
  for (const char32_t lowGlyph : {U'\u263A', U'\u2190', U'\u2302', U'A'}) {
    EXPECT_FALSE(cp437::upperByteFor(lowGlyph).has_value()) << static_cast<uint32_t>(lowGlyph);
  }
}

// The table is generated from the code point column of cp437.tsv; its glyph column, written
// apart, must agree with what goes out for every byte that shows more than a blank.
TEST(Cp437, AgreesWithBothColumnsOfTheTableFile) {
  std::ifstream file(QUORBEL_CP437_TABLE);
  ASSERT_TRUE(file) << QUORBEL_CP437_TABLE;
  std::array<bool, 256> seen{};
  std::string line;
  std::getline(file, line);  // the heading
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string byteField;
    std::string codePointField;
    std::string glyphField;
    std::getline(fields, byteField, '\t');
    std::getline(fields, codePointField, '\t');
    std::getline(fields, glyphField);
    const int byte = std::stoi(byteField, nullptr, 16);
    ASSERT_TRUE(byte >= 0 && byte < 256 && !seen[static_cast<size_t>(byte)]) << line;
    seen[static_cast<size_t>(byte)] = true;
    ASSERT_EQ(codePointField.substr(0, 2), "U+") << line;
    const auto listed = static_cast<char32_t>(std::stoul(codePointField.substr(2), nullptr, 16));
    if (isBlankByte(byte)) {
      EXPECT_TRUE(glyphField.empty()) << line;
      continue;
    }
    EXPECT_EQ(cp437::glyph(static_cast<uint8_t>(byte)), utf8::encode(listed).view()) << line;
    EXPECT_EQ(cp437::glyph(static_cast<uint8_t>(byte)), glyphField) << line;
  }
  for (size_t byte = 0; byte < seen.size(); ++byte) {
    EXPECT_TRUE(seen[byte]) << "missing from the file: " << byte;
  }
}

}  // namespace

// What a terminal that does not decode UTF-8 is shown instead: ASCII as itself, and for the
// rest the nearest 7-bit look-alike, with DEC Special Graphics where it has the shape.
TEST(Cp437StandIns, AreTheNearestSevenBitShapes) {
  for (int byte = 0x20; byte < 0x7F; ++byte) {
    const cp437::StandIn standIn = cp437::standIn(static_cast<uint8_t>(byte));
    EXPECT_EQ(standIn.ascii, static_cast<char>(byte)) << byte;
    EXPECT_EQ(standIn.decGraphic, 0) << byte;
  }
  struct Case {
    uint8_t byte;
    char ascii;
    char decGraphic;
  };
  // The blanks stay blanks; single lines are DEC's own, double lines its single ones, the
  // shades its checkerboard; the rest by look.
  const Case cases[] = {
      {0x00, ' ', 0},   {0xFF, ' ', 0},   {0xC4, '-', 'q'}, {0xB3, '|', 'x'}, {0xDA, '+', 'l'}, {0xBF, '+', 'k'},
      {0xC0, '+', 'm'}, {0xD9, '+', 'j'}, {0xC3, '+', 't'}, {0xB4, '+', 'u'}, {0xC1, '+', 'v'}, {0xC2, '+', 'w'},
      {0xC5, '+', 'n'}, {0xCD, '=', 'q'}, {0xBA, '|', 'x'}, {0xC9, '+', 'l'}, {0xBC, '+', 'j'}, {0xCC, '+', 't'},
      {0xB9, '+', 'u'}, {0xCE, '+', 'n'}, {0xD5, '+', 'l'}, {0xB7, '+', 'k'}, {0xB0, '.', 'a'}, {0xB1, ':', 'a'},
      {0xB2, '#', 'a'}, {0xDB, '#', 0},   {0xDC, '_', 0},   {0xDF, '"', 'o'}, {0xDD, '|', 0},   {0xDE, '|', 0},
      {0xFE, '#', '`'}, {0xFA, '.', '~'}, {0xF8, 'o', 'f'}, {0xF1, '+', 'g'}, {0xE3, 'n', '{'}, {0x82, 'e', 0},
      {0x8E, 'A', 0},   {0x9C, 'L', '}'}, {0xA8, '?', 0},   {0x01, 'o', 0},   {0x1B, '<', 0},   {0x1A, '>', 0},
      {0x7F, '^', 0},
  };
  for (const Case& c : cases) {
    const cp437::StandIn standIn = cp437::standIn(c.byte);
    EXPECT_EQ(standIn.ascii, c.ascii) << int{c.byte};
    EXPECT_EQ(standIn.decGraphic, c.decGraphic) << int{c.byte};
  }
}
