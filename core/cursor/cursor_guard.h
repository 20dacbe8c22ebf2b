// SPDX-License-Identifier: GPL-2.0-or-later
// Hides the text cursor for the show and puts its start-up shape back on every way out,
// through the exit-handler chain.
#pragma once

#include <cstdint>

#include "core/termination/termination.h"
#include "platform/pc.h"

namespace quorbel {

struct CursorGuardState {
  uint8_t savedCursorStart;
  uint8_t savedCursorEnd;
  ExitHandler previousExitHandler;
};
extern CursorGuardState cursorGuardState;

inline constexpr uint8_t HiddenCursorValue = platform::CursorHiddenBit;

void setCursorShape(uint8_t start, uint8_t end);
void getCursorShape(uint8_t& start, uint8_t& end);
void hideCursor();
void restoreCursor();
void cursorExitHandler();
void initCursorGuard();

}  // namespace quorbel
