/*
 * Runs the show from zeroed module state to haltProgram, which ends both a normal run, with code
 * 0, and one cut short by a console break.
 */
#include "show/program.h"

#include "cursor/cursor_guard.h"
#include "palette/palette_fades.h"
#include "platform/pc.h"
#include "show/run_show.h"
#include "show/termination.h"
#include "viewer/text_file.h"
#include "viewer/text_viewer.h"

namespace quorbel {

void zeroModuleState() {
  terminationState = {};
  paletteState = {};
  cursorGuardState = {};
  textFileState = {};
  viewerState = {};
}

void programEntry() {
  // Has to come first: later it would wipe whatever the following steps had stored.
  zeroModuleState();
  prepareTermination();
  platform::startConsole(&haltProgram);
  initCursorGuard();
  runShow();
  haltProgram(0);
}

}  // namespace quorbel
