// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/terminal/signal_handling.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <ctime>

#include "frontends/terminal/escape_sequences.h"
#include "frontends/terminal/output_drain.h"

namespace terminal {

namespace {

volatile sig_atomic_t stopRequested = 0;
volatile sig_atomic_t resizeSeen = 0;
volatile sig_atomic_t suspendRequested = 0;
volatile sig_atomic_t resumeSeen = 0;

sigset_t flagSignals;
sigset_t sleepMask;

volatile sig_atomic_t crashFd = -1;
std::array<char, CrashPaletteRestoreCapacity> crashPaletteBytes{};
volatile sig_atomic_t crashPaletteLength = 0;
termios crashModes{};
// The crash handler's few calls need little; glibc's SIGSTKSZ is no longer a constant.
alignas(16) std::array<char, size_t{64} * 1024> crashStackMemory{};

constexpr std::array StopSignals{SIGTERM, SIGHUP, SIGQUIT, SIGINT};
constexpr std::array CrashSignals{SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// The other signals whose default action ends the process (signal(7), "Standard signals":
// Term or Core; POSIX.1-2017 <signal.h>: T or A), which nothing in the show asks for but a
// script, a timer or a limit may send: kill -USR1, timeout -s ALRM, ulimit -t (SIGXCPU),
// ulimit -f (SIGXFSZ). SIGPOLL is SIGIO's other name on Linux. The real-time signals end
// the process too (signal(7), "Real-time signals"); they are added at run time, since
// SIGRTMIN is not a constant (glibc keeps the first few for itself).
constexpr std::array OtherEndingSignals{SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                                        SIGXFSZ, SIGSYS,  SIGTRAP, SIGIO,     SIGPWR,  SIGSTKFLT};

void onStopSignal(int) { stopRequested = 1; }
void onResize(int) { resizeSeen = 1; }
void onSuspend(int) { suspendRequested = 1; }
void onResume(int) { resumeSeen = 1; }

void install(int signalNumber, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  (void)::sigaction(signalNumber, &action, nullptr);
}

// A signal the parent left ignored stays so (an ignored signal stays ignored across exec,
// POSIX.1-2017 exec): it would not have ended the process either.
void installUnlessIgnored(int signalNumber, void (*handler)(int), int flags) {
  struct sigaction found {};
  if (::sigaction(signalNumber, nullptr, &found) == 0 && found.sa_handler == SIG_IGN) {
    return;
  }
  install(signalNumber, handler, flags);
}

// Gives the terminal back, then lets the signal end the process as it would have without
// us, so that the parent's wait sees the same status (and a core where one is due).
void giveBackAndEnd(int signalNumber) {
  const int fd = crashFd;
  // From the background the terminal is the shell's: touching its modes would stop us.
  if (fd >= 0 && ::tcgetpgrp(fd) == ::getpgrp()) {
    (void)!::write(fd, escape::CrashRestore.data(), escape::CrashRestore.size());
    if (crashPaletteLength > 0) {
      (void)!::write(fd, crashPaletteBytes.data(), static_cast<size_t>(crashPaletteLength));
    }
    (void)::tcsetattr(fd, TCSANOW, &crashModes);
    // The give-back, and what was queued before it, reach the line before the end may hang
    // it up; the wait is bounded and makes only async-signal-safe calls (output_drain.h).
    (void)waitUntilSent(fd);
  }
  // The default action back in place (SA_RESETHAND did so already, but POSIX lets SIGILL
  // and SIGTRAP keep their handler), raised again and let through: it acts at once.
  install(signalNumber, SIG_DFL, 0);
  (void)::raise(signalNumber);
  sigset_t justThis;
  sigemptyset(&justThis);
  sigaddset(&justThis, signalNumber);
  (void)::sigprocmask(SIG_UNBLOCK, &justThis, nullptr);
}

}  // namespace

void installSignalHandlers() {
  sigemptyset(&flagSignals);
  for (const int signalNumber : StopSignals) {
    sigaddset(&flagSignals, signalNumber);
  }
  sigaddset(&flagSignals, SIGWINCH);
  sigaddset(&flagSignals, SIGTSTP);
  sigaddset(&flagSignals, SIGCONT);
  sigset_t previous;
  (void)::sigprocmask(SIG_BLOCK, &flagSignals, &previous);
  sleepMask = previous;
  for (const int signalNumber : StopSignals) {
    sigdelset(&sleepMask, signalNumber);
  }
  sigdelset(&sleepMask, SIGWINCH);
  sigdelset(&sleepMask, SIGTSTP);
  sigdelset(&sleepMask, SIGCONT);

  for (const int signalNumber : StopSignals) {
    install(signalNumber, &onStopSignal, 0);
  }
  install(SIGWINCH, &onResize, 0);
  install(SIGTSTP, &onSuspend, 0);
  install(SIGCONT, &onResume, 0);
  // A crash may be the stack's overflow: its handler runs on a stack of its own.
  stack_t crashStack{};
  crashStack.ss_sp = crashStackMemory.data();
  crashStack.ss_size = crashStackMemory.size();
  const bool ownStack = ::sigaltstack(&crashStack, nullptr) == 0;
  const auto endingFlags = static_cast<int>(SA_RESETHAND | (ownStack ? SA_ONSTACK : 0));
  for (const int signalNumber : CrashSignals) {
    install(signalNumber, &giveBackAndEnd, endingFlags);
  }
  for (const int signalNumber : OtherEndingSignals) {
    installUnlessIgnored(signalNumber, &giveBackAndEnd, endingFlags);
  }
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
    installUnlessIgnored(signalNumber, &giveBackAndEnd, endingFlags);
  }
  // A closed pipe on standard output shows up as a failed write, not as a sudden end.
  install(SIGPIPE, SIG_IGN, 0);
}

const sigset_t& sleepingSignalMask() { return sleepMask; }

PendingSignals takePendingSignals() {
  PendingSignals pending{stopRequested != 0, resizeSeen != 0, suspendRequested != 0, resumeSeen != 0};
  stopRequested = 0;
  resizeSeen = 0;
  suspendRequested = 0;
  resumeSeen = 0;
  return pending;
}

bool stopSignalPending() { return stopRequested != 0; }

PendingSignals awaitSignals(int timeoutMs) {
  const timespec timeout{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1'000'000};
  (void)::ppoll(nullptr, 0, &timeout, &sleepMask);
  return takePendingSignals();
}

void armCrashRestore(int fd, const termios& modes) {
  crashModes = modes;
  crashFd = fd;
}

void disarmCrashRestore() { crashFd = -1; }

bool armCrashPaletteRestore(std::string_view bytes) {
  crashPaletteLength = 0;
  if (bytes.size() > crashPaletteBytes.size()) {
    return false;
  }
  bytes.copy(crashPaletteBytes.data(), bytes.size());
  crashPaletteLength = static_cast<sig_atomic_t>(bytes.size());
  return true;
}

void stopProcess() {
  install(SIGTSTP, SIG_DFL, 0);
  (void)::raise(SIGTSTP);
  sigset_t justStop;
  sigemptyset(&justStop);
  sigaddset(&justStop, SIGTSTP);
  // The pending SIGTSTP stops the process here; it goes on once continued.
  (void)::sigprocmask(SIG_UNBLOCK, &justStop, nullptr);
  (void)::sigprocmask(SIG_BLOCK, &justStop, nullptr);
  install(SIGTSTP, &onSuspend, 0);
}

}  // namespace terminal
