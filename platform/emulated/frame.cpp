// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/emulated/frame.h"

#include "platform/emulated/emulated_pc.h"

namespace platform {

Frame captureFrame(const EmulatedPc& pc) {
  const VgaAdapter& adapter = pc.adapter();
  const uint64_t refresh = pc.clock().refreshIndex();
  return Frame{adapter.textBuffer(),
               adapter.dac(),
               adapter.cursorColumn(),
               adapter.cursorRow(),
               adapter.cursorStart(),
               adapter.cursorEnd(),
               blinkingCellsShowForegroundAt(refresh),
               cursorShowsAt(refresh)};
}

}  // namespace platform
