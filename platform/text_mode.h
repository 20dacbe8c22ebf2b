// SPDX-License-Identifier: GPL-2.0-or-later
// Facts of the VGA's colour text mode 3 and of the BIOS keyboard, shared by the show, the
// machines that run it, the front ends that show it and the tools that build its pictures.
// Plain constants only, so that every build (host, native, build-time tool) can include it.
#pragma once

#include <cstdint>

namespace platform {

// ---- The 80x25 text screen -----------------------------------------------------------
inline constexpr uint8_t TextColumns = 80;
inline constexpr uint8_t TextRows = 25;
inline constexpr uint16_t TextCells = TextColumns * TextRows;
// Each cell is a character byte followed by an attribute byte.
inline constexpr uint16_t TextBufferBytes = TextCells * 2;

// ---- The attribute byte ----------------------------------------------------------------
// Bits 0-3 foreground colour, bits 4-6 background colour, bit 7 blink.
inline constexpr uint8_t AttributeForegroundMask = 0x0F;
inline constexpr uint8_t AttributeBackgroundShift = 4;
inline constexpr uint8_t AttributeBackgroundMask = 0x07;
inline constexpr uint8_t AttributeBlinkBit = 0x80;

constexpr uint8_t attributeForeground(uint8_t attribute) { return attribute & AttributeForegroundMask; }
constexpr uint8_t attributeBackground(uint8_t attribute) {
  return (attribute >> AttributeBackgroundShift) & AttributeBackgroundMask;
}
constexpr bool attributeBlinks(uint8_t attribute) { return (attribute & AttributeBlinkBit) != 0; }
constexpr uint8_t attributeWithoutBlink(uint8_t attribute) {
  return static_cast<uint8_t>(attribute & ~AttributeBlinkBit);
}
// Light grey on black: every cell of a freshly set mode 3.
inline constexpr uint8_t ModeThreeAttribute = 0x07;

// ---- Blink, counted in display refreshes (about 70 Hz) --------------------------------
// Blinking cells show their foreground for 16 refreshes and only their background for 16;
// the cursor blinks twice as fast.
inline constexpr uint32_t CellBlinkHalfPeriodRefreshes = 16;
inline constexpr uint32_t CursorBlinkHalfPeriodRefreshes = 8;

// Both phases start "on" at refresh 0.
constexpr bool blinkingCellsShowForegroundAt(uint64_t refresh) {
  return (refresh / CellBlinkHalfPeriodRefreshes) % 2 == 0;
}
constexpr bool cursorShowsAt(uint64_t refresh) { return (refresh / CursorBlinkHalfPeriodRefreshes) % 2 == 0; }

// ---- The DAC ---------------------------------------------------------------------------
// 256 colour registers of 6-bit red, green and blue, behind ports 3C7h-3C9h.
inline constexpr uint16_t DacRegisterCount = 256;

// ---- The cursor shape (video services 01h and 03h) --------------------------------------
// Bits 0-4 of start and end are scan lines; bit 5 of start hides the cursor.
inline constexpr uint8_t CursorScanLineMask = 0x1F;
inline constexpr uint8_t CursorHiddenBit = 0x20;
// The shape a fresh mode 3 reports.
inline constexpr uint8_t ModeThreeCursorStart = 0x06;
inline constexpr uint8_t ModeThreeCursorEnd = 0x07;

// The scan lines of the 16-line cell that the cursor covers, first to last; first > last
// covers none. A VGA BIOS takes the shape given to service 01h as lines of the CGA's 8-line
// cell and scales it to the cell of the mode ("cursor emulation", on by default) [1]; service
// 03h still reports the shape as given [2]. The CGA's shape 06h/07h thus shows on scan lines
// 13-14 (0Dh/0Eh) of the VGA's 16 [3][4]: the two lines above the cell's last, where a
// VGA's own underline cursor stands.
//   - hidden (bit 5 of the start) or a line beyond the CGA's 0-7: the lines as given;
//   - a thin shape (end at most two lines below the start): its thickness kept, its end on
//     line 14, as 06h/07h;
//   - a thicker one: every CGA line scaled to two, 00h/07h covering the whole cell.
// [1] Tech Help!, INT 10H 12H BL=34H "Cursor Emulation (Scaling)": the BIOS takes the
//     values of INT 10H 01H as relative to the CGA's 8x8 matrix and scales them to the true
//     one.  [2] Ralf Brown's Interrupt List, INT 10/AH=01h notes; HelpPC, INT 10,3: the
//     shape is read back from the BIOS data area (40:60h-61h), not from the CRTC.
// [3] HelpPC, INT 10,1: "VGA 25 lines: start 0D, end 0E, point size 10".
// [4] The Peter Norton Programmer's Guide, video service 01h: default cursor "CH = 13,
//     CL = 14 for the MCGA and VGA".
inline constexpr uint8_t CellScanLines = 16;
inline constexpr uint8_t CgaCellScanLines = 8;

struct CursorScanLines {
  uint8_t first;
  uint8_t last;
  constexpr bool coversAny() const { return first <= last; }
  friend constexpr bool operator==(const CursorScanLines&, const CursorScanLines&) = default;
};

constexpr CursorScanLines cursorScanLines(uint8_t start, uint8_t end) {
  constexpr CursorScanLines none{1, 0};
  if ((start & CursorHiddenBit) != 0) {
    return none;
  }
  const auto first = static_cast<uint8_t>(start & CursorScanLineMask);
  const auto last = static_cast<uint8_t>(end & CursorScanLineMask);
  if (first >= CgaCellScanLines || last >= CgaCellScanLines || first > last) {
    return {first, last};
  }
  constexpr uint8_t thinEnd = CellScanLines - 2;
  if (last - first <= 2) {
    return {static_cast<uint8_t>(thinEnd - (last - first)), thinEnd};
  }
  constexpr uint8_t scale = CellScanLines / CgaCellScanLines;
  return {static_cast<uint8_t>(first * scale), static_cast<uint8_t>(last * scale + scale - 1)};
}

// ---- Control codes the console acts on -------------------------------------------------
namespace control {
inline constexpr uint8_t Bell = 0x07;
inline constexpr uint8_t Backspace = 0x08;
inline constexpr uint8_t LineFeed = 0x0A;
inline constexpr uint8_t CarriageReturn = 0x0D;
inline constexpr uint8_t Escape = 0x1B;
}  // namespace control

// ---- Key codes as the BIOS delivers them ------------------------------------------------
// An ordinary key gives its character code; an extended key gives 0, then its scan code.
inline constexpr uint8_t ExtendedKeyCode = 0;
inline constexpr uint8_t EscCode = control::Escape;
inline constexpr uint8_t EnterCode = control::CarriageReturn;

namespace scan {
inline constexpr uint8_t CtrlAt = 3;  // Ctrl-@ (Ctrl-Space)
inline constexpr uint8_t ShiftTab = 15;
inline constexpr uint8_t F1 = 59;  // F1..F10 are 59..68
inline constexpr uint8_t Home = 71;
inline constexpr uint8_t Up = 72;
inline constexpr uint8_t PgUp = 73;
inline constexpr uint8_t Left = 75;
inline constexpr uint8_t Right = 77;
inline constexpr uint8_t End = 79;
inline constexpr uint8_t Down = 80;
inline constexpr uint8_t PgDn = 81;
inline constexpr uint8_t Ins = 82;
inline constexpr uint8_t Del = 83;
inline constexpr uint8_t F11 = 133;
inline constexpr uint8_t F12 = 134;
}  // namespace scan

}  // namespace platform
