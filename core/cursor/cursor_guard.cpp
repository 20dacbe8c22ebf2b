// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/cursor/cursor_guard.h"

#include "platform/pc.h"

namespace quorbel {

// The shape read at start-up stays here until the exit handler puts it back. initCursorGuard() has
// to run after prepareTermination(), which empties the chain, and before anything hides the cursor
// or calls restoreCursor().
CursorGuardState cursorGuardState{};

void setCursorShape(uint8_t start, uint8_t end) { platform::videoSetCursorShape(start, end); }

void getCursorShape(uint8_t& start, uint8_t& end) {
  const platform::CursorInfo info = platform::videoReadCursor();
  start = info.start;
  end = info.end;
}

void hideCursor() { setCursorShape(HiddenCursorValue, HiddenCursorValue); }

void restoreCursor() { setCursorShape(cursorGuardState.savedCursorStart, cursorGuardState.savedCursorEnd); }

void cursorExitHandler() {
  // terminate() has emptied the slot by now; without this line the handlers that joined earlier
  // would not run.
  setExitChainHead(cursorGuardState.previousExitHandler);
  restoreCursor();
}

void initCursorGuard() {
  getCursorShape(cursorGuardState.savedCursorStart, cursorGuardState.savedCursorEnd);
  cursorGuardState.previousExitHandler = exitChainHead();
  setExitChainHead(&cursorExitHandler);
}

}  // namespace quorbel
