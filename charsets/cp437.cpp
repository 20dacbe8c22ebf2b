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

}  // namespace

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
