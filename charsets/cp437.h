// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437 as a VGA shows it, in UTF-8: every screen cell a terminal shows goes out
// through this table, so no byte of a text file reaches it as a control code; and typed
// characters, from a terminal or a web page, come back to their byte through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace cp437 {

// The UTF-8 bytes of the glyph that byte `character` shows on a VGA (01h-1Fh and 7Fh as
// their graphic forms, 00h and FFh as blanks).
std::string_view glyph(uint8_t character);

// True for the bytes that show no glyph at all (00h, 20h, FFh): only their background.
// Inline, for it is asked of every cell of every frame; the table agrees (cp437.cpp).
constexpr bool showsBlank(uint8_t character) { return character == 0x00 || character == 0x20 || character == 0xFF; }

// The byte whose glyph is `codePoint`, for the bytes 80h-FFh only: typed characters never
// turn into control codes this way.
std::optional<uint8_t> upperByteFor(char32_t codePoint);

// The byte a typed character gives the show, from a window or a web page: printable ASCII
// as itself, everything else only through the upper half, so that no typed character
// becomes a control code. Nothing for a character the code page has no glyph for.
std::optional<uint8_t> typedByteFor(char32_t codePoint);

}  // namespace cp437
