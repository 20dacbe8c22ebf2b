// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/emulated/frame.h"

#include "platform/emulated/emulated_pc.h"

namespace platform {

// Builds a Frame from the adapter's text, palette and cursor state, then sets both blink flags
// from the clock's refresh number. setBlinkPhases changes only those flags, so a frame can be
// moved to another refresh.
Frame captureFrame(const EmulatedPc& pc) {
  const VgaAdapter& adapter = pc.adapter();
  Frame frame{adapter.textBuffer(),
              adapter.dac(),
              adapter.cursorColumn(),
              adapter.cursorRow(),
              adapter.cursorStart(),
              adapter.cursorEnd(),
              false,
              false};
  setBlinkPhases(frame, pc.clock().refreshIndex());
  return frame;
}

void setBlinkPhases(Frame& frame, uint64_t refresh) {
  frame.blinkOn = blinkingCellsShowForegroundAt(refresh);
  frame.cursorBlinkOn = cursorShowsAt(refresh);
}

}  // namespace platform
