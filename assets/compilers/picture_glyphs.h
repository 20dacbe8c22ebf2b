// SPDX-License-Identifier: GPL-2.0-or-later
// The characters a picture may hold, and how an asset spells them: printable ASCII as
// itself, and the ten drawing glyphs of code page 437 as the Unicode characters that show
// them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tools {

// The code page 437 byte of a picture glyph, or nothing for any other code point.
std::optional<uint8_t> pictureGlyphByte(char32_t codePoint);

// "U+2591" and, where it can be shown, the character itself.
std::string describeCodePoint(char32_t codePoint);

}  // namespace tools
