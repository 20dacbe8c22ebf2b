// Code page 437 as a VGA shows it, in UTF-8: every screen cell goes out through this table,
// so no byte of a text file reaches the terminal as a control code.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace terminal {

// The UTF-8 bytes of the glyph that byte `character` shows on a VGA (01h-1Fh and 7Fh as
// their graphic forms, 00h and FFh as blanks).
std::string_view cp437Glyph(uint8_t character);

// The byte whose glyph is `codePoint`, for the bytes 80h-FFh only: typed characters never
// turn into control codes this way.
std::optional<uint8_t> cp437UpperByteFor(char32_t codePoint);

}  // namespace terminal
