// SPDX-License-Identifier: GPL-2.0-or-later
// Signals while the show plays. The handlers only set flags, except those of the signals
// that end the process and that the show does not take as a request to stop (crashes,
// SIGUSR1, SIGALRM, SIGXCPU, the real-time signals...): they give the terminal back with
// async-signal-safe calls, wait a bounded while for it to be sent, and then let the signal
// end the process.
// The flag signals stay blocked except while the host sleeps in ppoll, so one never
// arrives unseen between a look at the flags and the sleep.
#pragma once

#include <termios.h>

#include <csignal>
#include <cstddef>
#include <string_view>

namespace terminal {

struct PendingSignals {
  bool stop;     // SIGTERM, SIGHUP, SIGQUIT or SIGINT: end the show
  bool resized;  // SIGWINCH
  bool suspend;  // SIGTSTP
  bool resumed;  // SIGCONT
};

void installSignalHandlers();
// The mask to sleep with: the flag signals let through.
const sigset_t& sleepingSignalMask();
PendingSignals takePendingSignals();
// Whether a stop signal came since the flags were last taken; it stays pending.
bool stopSignalPending();
// Sleeps in ppoll, with no descriptor, until a flag signal arrives or `timeoutMs` passes
// (0: only lets in the signals already pending), then takes the flags.
PendingSignals awaitSignals(int timeoutMs);
// What a crash handler restores: these modes on this terminal, and plain colours and a
// visible cursor.
void armCrashRestore(int fd, const termios& modes);
// Nothing to restore: the terminal is given back already.
void disarmCrashRestore();
// What a crash handler also sends first to give the terminal's palette back; empty when
// the palette is not used. The handler cannot allocate, so the bytes are kept in a buffer
// of this size, room for every slot set one command each in the longest form.
inline constexpr size_t CrashPaletteRestoreCapacity = 512;
// False, with nothing armed, when `bytes` are longer than that.
[[nodiscard]] bool armCrashPaletteRestore(std::string_view bytes);
// Stops the process as SIGTSTP would; returns once it is continued.
void stopProcess();

}  // namespace terminal
