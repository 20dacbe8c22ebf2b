// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/show/program.h"

#include "core/cursor/cursor_guard.h"
#include "core/palette/palette_fades.h"
#include "core/show/run_show.h"
#include "core/termination/termination.h"
#include "core/viewer/text_file.h"
#include "core/viewer/text_viewer.h"
#include "platform/pc.h"

namespace quorbel {

// Starts every module from zero, then runs start-up, the show and the normal end.
void zeroModuleState() {
  terminationState = {};
  paletteState = {};
  cursorGuardState = {};
  textFileState = {};
  viewerState = {};
}

void programEntry() {
  zeroModuleState();
  // Has to precede initCursorGuard(): it empties the chain which that call joins.
  prepareTermination();
  platform::startConsole(&haltProgram);
  initCursorGuard();
  runShow();
  haltProgram(0);
}

}  // namespace quorbel
