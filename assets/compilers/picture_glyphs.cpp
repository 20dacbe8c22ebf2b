// SPDX-License-Identifier: GPL-2.0-or-later
#include "assets/compilers/picture_glyphs.h"

#include <array>
#include <cstdio>
#include <utility>

#include "charsets/utf8.h"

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

}  // namespace

std::optional<uint8_t> pictureGlyphByte(char32_t codePoint) {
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

std::string describeCodePoint(char32_t codePoint) {
  std::array<char, 16> hex{};
  std::snprintf(hex.data(), hex.size(), "U+%04X", static_cast<unsigned>(codePoint));
  std::string description = hex.data();
  if (codePoint >= 0x20 && codePoint != 0x7F && !(codePoint >= 0x80 && codePoint < 0xA0)) {
    description += " '";
    utf8::append(description, codePoint);
    description += "'";
  }
  return description;
}

}  // namespace tools
