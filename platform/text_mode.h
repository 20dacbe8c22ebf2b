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

// ---- The cursor shape (video services 01h and 03h) --------------------------------------
// Bits 0-4 of start and end are scan lines; bit 5 of start hides the cursor.
inline constexpr uint8_t CursorScanLineMask = 0x1F;
inline constexpr uint8_t CursorHiddenBit = 0x20;
// The shape a fresh mode 3 reports.
inline constexpr uint8_t ModeThreeCursorStart = 0x06;
inline constexpr uint8_t ModeThreeCursorEnd = 0x07;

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
