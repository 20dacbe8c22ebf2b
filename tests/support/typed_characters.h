// SPDX-License-Identifier: GPL-2.0-or-later
// Typed characters and the code page 437 byte each gives the show: one table for every
// front end that is handed typed text (the window's text events, the page's keydown keys),
// so that both type the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace test {

struct TypedCharacter {
  std::string_view utf8;  // one character
  std::optional<uint8_t> byte;
  std::string_view why;
};

inline constexpr std::array<TypedCharacter, 11> TypedCharacters{{
    {"a", 'a', "printable ASCII is itself"},
    {" ", ' ', ""},
    {"~", '~', "the last printable ASCII character"},
    {"\u00e9", 0x82, "é through the upper half"},
    {"\u00df", 0xE1, "ß"},
    {"\u00a3", 0x9C, "£"},
    {"\u2591", 0xB0, "a shade, typed by an input method"},
    {"\u2500", 0xC4, "a box-drawing line"},
    {"\u20ac", std::nullopt, "€ has no byte in code page 437"},
    {"\x7f", std::nullopt, "a typed character never becomes a control code"},
    {"\u263a", std::nullopt, "nor a glyph of one: ☺ is what 01h shows"},
}};

}  // namespace test
