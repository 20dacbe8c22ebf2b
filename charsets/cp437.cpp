// SPDX-License-Identifier: GPL-2.0-or-later
#include "charsets/cp437.h"

#include <array>
#include <cstddef>

#include "charsets/utf8.h"

namespace cp437 {

namespace {

constexpr std::array<char32_t, 256> CodePoints{
#include "cp437_table.inc"
};

// FFh is a no-break space in the table; a plain space shows the same blank.
constexpr char32_t shownCodePoint(size_t byte) { return CodePoints[byte] == 0xA0 ? U' ' : CodePoints[byte]; }

constexpr std::array<utf8::Encoded, 256> makeGlyphs() {
  std::array<utf8::Encoded, 256> glyphs{};
  for (size_t byte = 0; byte < glyphs.size(); ++byte) {
    glyphs[byte] = utf8::encode(shownCodePoint(byte));
  }
  return glyphs;
}

constexpr std::array<utf8::Encoded, 256> Glyphs = makeGlyphs();

// C0 controls, DEL and the C1 controls act on a terminal instead of showing.
constexpr bool isControlCode(char32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0); }

constexpr bool noGlyphIsAControlCode() {
  for (size_t byte = 0; byte < CodePoints.size(); ++byte) {
    if (isControlCode(shownCodePoint(byte))) {
      return false;
    }
  }
  return true;
}
static_assert(noGlyphIsAControlCode(), "every cell must go out as a printable glyph");

constexpr bool blanksAreThoseOfTheTable() {
  for (size_t byte = 0; byte < CodePoints.size(); ++byte) {
    if (showsBlank(static_cast<uint8_t>(byte)) != (shownCodePoint(byte) == U' ')) {
      return false;
    }
  }
  return true;
}
static_assert(blanksAreThoseOfTheTable(), "showsBlank must name exactly the blanks of the table");

// The stand-ins' ASCII for 00h-1Fh and 80h-FFh, byte by byte; 20h-7Eh stand for themselves.
constexpr std::string_view LowStandIns = " oov****#o#mfdd*><|!PS-|^v><L-^v";
constexpr std::string_view HighStandIns =
    "CueaaaaceeeiiiAA"   // 80h
    "EaAooouuyOUcLYPf"   // 90h
    "aiounNao?--//!<>"   // A0h
    ".:#|++++++|+++++"   // B0h: shades, then box drawing
    "++++-++++++++=++"   // C0h
    "+++++++++++#_||\""  // D0h: box drawing, then the blocks
    "aBGnEsutOOOd8oen"   // E0h
    "=+><()/~o..vn2# ";  // F0h
static_assert(LowStandIns.size() == 0x20 && HighStandIns.size() == 0x80);

// The box drawing of B3h-DAh in DEC Special Graphics, by the arms each glyph has: double
// lines show as single ones (the set has none), j k l m are the corners, t u v w the
// tees, n the cross, q and x the lines.
constexpr uint8_t FirstBoxDrawing = 0xB3;
constexpr std::string_view BoxDrawingGraphics = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
static_assert(BoxDrawingGraphics.size() == 0xDA - FirstBoxDrawing + 1);

struct GraphicStandIn {
  uint8_t character;
  char decGraphic;
};
// The others that DEC Special Graphics shows better than ASCII: its checkerboard for the
// three shades, its diamond for a small solid shape, scan line 1 for the upper half block
// (the lower half is ASCII's '_', as low in the cell in every font), and the symbols it has.
constexpr std::array<GraphicStandIn, 16> OtherGraphics{{
    {0x04, '`'},  // diamond
    {0x07, '~'},  // bullet: centred dot
    {0x1C, 'm'},  // right angle
    {0x9C, '}'},  // pound sign
    {0xB0, 'a'},
    {0xB1, 'a'},
    {0xB2, 'a'},
    {0xDF, 'o'},
    {0xE3, '{'},  // pi
    {0xF1, 'g'},  // plus-minus
    {0xF2, 'z'},  // greater than or equal
    {0xF3, 'y'},  // less than or equal
    {0xF8, 'f'},  // degree
    {0xF9, '~'},
    {0xFA, '~'},
    {0xFE, '`'},
}};

constexpr std::array<StandIn, 256> makeStandIns() {
  std::array<StandIn, 256> standIns{};
  for (size_t byte = 0; byte < standIns.size(); ++byte) {
    char ascii = static_cast<char>(byte);
    if (byte < 0x20) {
      ascii = LowStandIns[byte];
    } else if (byte == 0x7F) {
      ascii = '^';  // the house
    } else if (byte >= 0x80) {
      ascii = HighStandIns[byte - 0x80];
    }
    standIns[byte] = {ascii, 0};
  }
  for (size_t i = 0; i < BoxDrawingGraphics.size(); ++i) {
    standIns[FirstBoxDrawing + i].decGraphic = BoxDrawingGraphics[i];
  }
  for (const GraphicStandIn& graphic : OtherGraphics) {
    standIns[graphic.character].decGraphic = graphic.decGraphic;
  }
  return standIns;
}

constexpr std::array<StandIn, 256> StandIns = makeStandIns();

constexpr bool standInsAreSevenBitAndShowing() {
  for (size_t byte = 0; byte < StandIns.size(); ++byte) {
    const auto ascii = static_cast<unsigned char>(StandIns[byte].ascii);
    const auto graphic = static_cast<unsigned char>(StandIns[byte].decGraphic);
    if (ascii < 0x20 || ascii > 0x7E || (graphic != 0 && (graphic < 0x5F || graphic > 0x7E))) {
      return false;
    }
    if ((ascii == ' ') != showsBlank(static_cast<uint8_t>(byte))) {
      return false;
    }
  }
  return true;
}
static_assert(standInsAreSevenBitAndShowing(), "a stand-in is printable 7-bit, and blank only for a blank");

}  // namespace

StandIn standIn(uint8_t character) { return StandIns[character]; }

std::string_view glyph(uint8_t character) { return Glyphs[character].view(); }

std::optional<uint8_t> upperByteFor(char32_t codePoint) {
  for (size_t byte = 0x80; byte < 0xFF; ++byte) {
    if (CodePoints[byte] == codePoint) {
      return static_cast<uint8_t>(byte);
    }
  }
  return std::nullopt;
}

std::optional<uint8_t> typedByteFor(char32_t codePoint) {
  constexpr char32_t FirstPrintable = 0x20;
  constexpr char32_t Delete = 0x7F;
  if (codePoint >= FirstPrintable && codePoint < Delete) {
    return static_cast<uint8_t>(codePoint);
  }
  return upperByteFor(codePoint);
}

}  // namespace cp437
