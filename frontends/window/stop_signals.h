// SPDX-License-Identifier: GPL-2.0-or-later
// SIGTERM, SIGINT and SIGHUP end the show as closing the window does, and within a bound
// whatever the display server does. A frozen X server (a stalled `ssh -X`) keeps Xlib
// waiting in poll for its answer, where no flag set by a handler is ever looked at, and
// the way out's own calls on the window would wait with it. So a watchdog thread hears
// each of these signals, asks the event loop to quit, and, should the process still run
// when the grace time is over, ends it with the given exit code: on X the connection is
// the one thing to give back, and it is the one that is stuck.
#pragma once

#include <chrono>

namespace window {

// Time for the ordinary way out, which takes the window away, before the watchdog ends
// the process: well inside half a second.
inline constexpr std::chrono::milliseconds StopGrace{300};

// Installs the handlers and starts the watchdog. Called before SDL starts, which then
// leaves these signals to it.
void watchStopSignals(int exitCode, std::chrono::milliseconds grace = StopGrace);

}  // namespace window
