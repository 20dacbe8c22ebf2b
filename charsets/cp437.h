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

// What byte `character` is drawn as on a terminal that does not decode UTF-8 and takes
// each byte as a character of its own 8-bit set. That set is not known (Latin-1 in xterm,
// DEC's multinational set on a VT220, KOI8-R or another by the locale), and in the DEC and
// ISO 2022 ones 80h-9Fh are C1 controls (xterm's ctlseqs, "C1 (8-Bit) Control
// Characters"), so a stand-in is 7-bit: printable ASCII, or a character of DEC Special
// Graphics (ESC ( 0, the VT100's line drawing set) where the terminal has it.
struct StandIn {
  char ascii;       // printable ASCII, 20h-7Eh: the nearest look-alike
  char decGraphic;  // 5Fh-7Eh: the DEC Special Graphics character that shows it, or 0
};
StandIn standIn(uint8_t character);

// The full block: where colours are used it is drawn as a blank in its foreground colour,
// which shows exactly what the VGA shows, and needs no glyph at all.
inline constexpr uint8_t FullBlock = 0xDB;

}  // namespace cp437
