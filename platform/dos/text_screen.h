// SPDX-License-Identifier: GPL-2.0-or-later
// Where the text screen lives on the real machine: the colour text buffer's segment, the
// display page the BIOS services act on, and the BIOS calls that place the cursor.
#pragma once

#include <cstdint>

#include "platform/dos/real_mode.h"
#include "platform/dos/service_numbers.h"
#include "platform/text_mode.h"

namespace platform::dos {

inline constexpr uint16_t ColourTextSegment = 0xB800;
inline constexpr uint8_t ActivePage = 0;

constexpr uint16_t cellOffset(uint8_t column, uint8_t row) {
  return static_cast<uint16_t>((row * TextColumns + column) * 2);
}

// int 10h AH=02h: the hardware cursor to a 0-based column and row of page 0.
inline void setBiosCursorPosition(uint8_t column, uint8_t row) {
  Registers registers{highLow(video::SetCursorPosition, 0), highLow(ActivePage, 0), 0, highLow(row, column), 0, 0};
  callInterrupt<vector::Video>(registers);
}

}  // namespace platform::dos
