/*
 * Turns screen bytes into UTF-8 and, for the upper half, code points back into bytes. The code
 * points are encoded at compile time into a second table, so showing a cell is a single lookup. A
 * compile-time check stops the build if an entry is empty or begins with a control code. The way
 * back searches the code points themselves.
 */
#include "frontends/terminal/cp437.h"

#include <array>
#include <cstddef>

namespace terminal {

namespace {

constexpr std::array<char32_t, 256> CodePoints{
#include "cp437_table.inc"
};

struct Utf8Glyph {
  std::array<char, 4> bytes{};
  uint8_t length = 0;
};

// Each byte after the first carries six bits: U+2588 becomes E2 96 88.
constexpr Utf8Glyph encodeUtf8(char32_t codePoint) {
  Utf8Glyph glyph;
  auto put = [&glyph](uint32_t byte) { glyph.bytes[glyph.length++] = static_cast<char>(byte); };
  const auto c = static_cast<uint32_t>(codePoint);
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return glyph;
}

// FFh is a no-break space in the table; a plain space shows the same blank.
constexpr char32_t shownCodePoint(size_t byte) { return CodePoints[byte] == 0xA0 ? U' ' : CodePoints[byte]; }

constexpr std::array<Utf8Glyph, 256> makeGlyphs() {
  std::array<Utf8Glyph, 256> glyphs{};
  for (size_t byte = 0; byte < glyphs.size(); ++byte) {
    glyphs[byte] = encodeUtf8(shownCodePoint(byte));
  }
  return glyphs;
}

constexpr std::array<Utf8Glyph, 256> Glyphs = makeGlyphs();

constexpr bool noGlyphIsAControlCode() {
  for (const Utf8Glyph& glyph : Glyphs) {
    const auto first = static_cast<unsigned char>(glyph.bytes[0]);
    if (glyph.length == 0 || first < 0x20 || first == 0x7F) {
      return false;
    }
  }
  return true;
}
static_assert(noGlyphIsAControlCode(), "every cell must go out as a printable glyph");

}  // namespace

std::string_view cp437Glyph(uint8_t character) {
  // The returned view points into the constant table, so it stays valid for the whole run.
  const Utf8Glyph& glyph = Glyphs[character];
  return {glyph.bytes.data(), glyph.length};
}

std::optional<uint8_t> cp437UpperByteFor(char32_t codePoint) {
  // The search stops before FFh, so a no-break space is not turned into that byte.
  for (size_t byte = 0x80; byte < 0xFF; ++byte) {
    if (CodePoints[byte] == codePoint) {
      return static_cast<uint8_t>(byte);
    }
  }
  return std::nullopt;
}

}  // namespace terminal
