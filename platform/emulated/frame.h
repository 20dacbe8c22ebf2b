// SPDX-License-Identifier: GPL-2.0-or-later
// Everything visible on the emulated screen at one moment: what a front end presents.
#pragma once

#include <cstdint>

#include "platform/emulated/vga_adapter.h"

namespace platform {

class EmulatedPc;

struct Rgb8 {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

struct Frame {
  TextBuffer cells;
  DacRegisters dac;
  uint8_t cursorColumn;  // 0-based
  uint8_t cursorRow;     // 0-based
  uint8_t cursorStart;
  uint8_t cursorEnd;
  bool blinkOn;        // blinking cells show their foreground (CellBlinkHalfPeriodRefreshes on, as many off)
  bool cursorBlinkOn;  // the cursor shows (CursorBlinkHalfPeriodRefreshes on, as many off)

  bool cursorVisible() const { return (cursorStart & CursorHiddenBit) == 0; }
  uint8_t character(uint8_t column, uint8_t row) const { return cells[VgaAdapter::cellOffset(column, row)]; }
  uint8_t attribute(uint8_t column, uint8_t row) const { return cells[VgaAdapter::cellOffset(column, row) + 1u]; }
  // One of the 16 text colours as the DAC currently shows it.
  Rgb8 colourRgb(uint8_t colour) const {
    const DacRegister& reg = dac[VgaAdapter::dacIndexForColour(colour)];
    return {dacTo8Bit(reg.red), dacTo8Bit(reg.green), dacTo8Bit(reg.blue)};
  }
  // A cell's attribute as it shows at this moment.
  struct CellColours {
    Rgb8 foreground;
    Rgb8 background;
    bool glyphShown;  // false for a blinking cell in its off phase: only the background shows
  };
  CellColours cellColours(uint8_t column, uint8_t row) const {
    const uint8_t value = attribute(column, row);
    return {colourRgb(attributeForeground(value)), colourRgb(attributeBackground(value)),
            !attributeBlinks(value) || blinkOn};
  }
  friend bool operator==(const Frame&, const Frame&) = default;
};

Frame captureFrame(const EmulatedPc& pc);

// The blink phases the display shows at refresh `refresh`.
void setBlinkPhases(Frame& frame, uint64_t refresh);

}  // namespace platform
