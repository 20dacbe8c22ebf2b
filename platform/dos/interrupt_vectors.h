// SPDX-License-Identifier: GPL-2.0-or-later
// The interrupt vectors the program takes over, and their handlers:
//   int 1Bh  the BIOS's Ctrl-Break call: marks a break for the console to act on
//   int 23h  DOS's break request during one of its calls: ends the program through a hook
//   int 24h  DOS's critical-error call: records the device error and fails the operation
// Each vector's previous value is kept and given back when the program lets go of it.
#pragma once

#include <cstdint>

#include "platform/dos/real_mode.h"

namespace platform::dos {

FarPointer readVector(uint8_t vector);
void writeVector(uint8_t vector, FarPointer handler);

void hookBreakKey();
void unhookBreakKey();
bool breakKeyMarked();
void clearBreakKey();

using BreakRequestRoutine = void (*)();
void hookDosHandlers(BreakRequestRoutine onBreakRequest);
void unhookDosHandlers();

// Takes the device error the critical-error handler recorded since the last call, if any.
bool takeDeviceError(uint8_t& deviceError);

}  // namespace platform::dos
