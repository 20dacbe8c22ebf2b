// SPDX-License-Identifier: GPL-2.0-or-later
// The console's answer to a marked break (Ctrl-Break), for the services that act on a
// break outside the console's own calls: the file reads, between which a long load would
// otherwise hear nothing.
#pragma once

namespace platform::dos {

// Does nothing unless a break is marked; otherwise shows "^C" and a line end and ends the
// program with BreakExitCode through the console's halt routine, never returning.
void actOnMarkedBreak();

}  // namespace platform::dos
