/*
 * Turns UTF-8 text into code points and maps single code points to the one-byte glyphs used in
 * pictures. Decoding is strict and stops at the first malformed sequence, reporting its byte
 * offset. The glyph lookup is a separate step that can refuse a validly decoded character, and
 * describeCodePoint gives a printable name for such a character.
 */
#include "tools/picture_glyphs.h"

#include <array>
#include <cstdio>
#include <utility>

namespace tools {

namespace {

constexpr std::array<std::pair<char32_t, uint8_t>, 10> DrawingGlyphs{{
    {U'\u2591', 0xB0},  // light shade
    {U'\u2592', 0xB1},  // medium shade
    {U'\u2593', 0xB2},  // dark shade
    {U'\u2588', 0xDB},  // full block
    {U'\u2584', 0xDC},  // lower half block
    {U'\u258C', 0xDD},  // left half block
    {U'\u2590', 0xDE},  // right half block
    {U'\u2580', 0xDF},  // upper half block
    {U'\u25A0', 0xFE},  // small square
    {U'\u00B7', 0xFA},  // middle dot
}};

// Expects a valid code point and checks nothing. U+2588 takes the three-byte branch and becomes E2
// 96 88.
void appendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

}  // namespace

std::optional<uint8_t> pictureGlyphByte(char32_t codePoint) {
  // Printable ASCII keeps its value. Control characters, line breaks included, and 0x7F match
  // neither this range nor the table and yield nullopt.
  if (codePoint >= 0x20 && codePoint <= 0x7E) {
    return static_cast<uint8_t>(codePoint);
  }
  for (const auto& [unicode, byte] : DrawingGlyphs) {
    if (unicode == codePoint) {
      return byte;
    }
  }
  return std::nullopt;
}

// On failure the code points decoded so far are kept, and invalidAt is the offset of the
// sequence's lead byte, even when a later byte is the bad one.
DecodedText decodeUtf8(std::string_view text) {
  DecodedText decoded;
  size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    char32_t codePoint = 0;
    // The lowest value that needs this many bytes. C0 80 decodes to 0, below 0x80, and is refused.
    char32_t smallest = 0;
    if (lead < 0x80) {
      length = 1;
      codePoint = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      codePoint = lead & 0x1Fu;
      smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      codePoint = lead & 0x0Fu;
      smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      codePoint = lead & 0x07u;
      smallest = 0x10000;
    } else {
      decoded.invalidAt = at;
      return decoded;
    }
    // Must come before the continuation loop, which would otherwise read past the end when the
    // text stops mid-sequence.
    if (at + length > text.size()) {
      decoded.invalidAt = at;
      return decoded;
    }
    for (size_t i = 1; i < length; ++i) {
      const auto continuation = static_cast<unsigned char>(text[at + i]);
      if ((continuation & 0xC0) != 0x80) {
        decoded.invalidAt = at;
        return decoded;
      }
      // Each continuation byte adds six bits: E2 96 88 goes from 0x2 to 0x96 to 0x2588.
      codePoint = (codePoint << 6) | (continuation & 0x3Fu);
    }
    // Overlong forms, surrogates and values past Unicode are not text.
    if (codePoint < smallest || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
      decoded.invalidAt = at;
      return decoded;
    }
    decoded.codePoints.push_back(codePoint);
    at += length;
  }
  return decoded;
}

std::string describeCodePoint(char32_t codePoint) {
  std::array<char, 16> hex{};
  std::snprintf(hex.data(), hex.size(), "U+%04X", static_cast<unsigned>(codePoint));
  std::string description = hex.data();
  // Control characters, 0x80 to 0x9F among them, are given by number alone so they never reach the
  // output raw. The letter A gives U+0041 'A'.
  if (codePoint >= 0x20 && codePoint != 0x7F && !(codePoint >= 0x80 && codePoint < 0xA0)) {
    description += " '";
    appendUtf8(description, codePoint);
    description += "'";
  }
  return description;
}

}  // namespace tools
