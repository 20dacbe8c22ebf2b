// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/terminal/signal_handling.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <ctime>

#include "frontends/terminal/escape_sequences.h"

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

void onStopSignal(int) { stopRequested = 1; }
void onResize(int) { resizeSeen = 1; }
void onSuspend(int) { suspendRequested = 1; }
void onResume(int) { resumeSeen = 1; }

void onCrash(int signalNumber) {
  const int fd = crashFd;
  // From the background the terminal is the shell's: touching its modes would stop us.
  if (fd >= 0 && ::tcgetpgrp(fd) == ::getpgrp()) {
    (void)!::write(fd, escape::CrashRestore.data(), escape::CrashRestore.size());
    if (crashPaletteLength > 0) {
      (void)!::write(fd, crashPaletteBytes.data(), static_cast<size_t>(crashPaletteLength));
    }
    (void)::tcsetattr(fd, TCSANOW, &crashModes);
  }
  // SA_RESETHAND left the default action in place: raised again, the signal ends the
  // process as it would have without us.
  (void)::raise(signalNumber);
}

void install(int signalNumber, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  (void)::sigaction(signalNumber, &action, nullptr);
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
  for (const int signalNumber : CrashSignals) {
    install(signalNumber, &onCrash, static_cast<int>(SA_RESETHAND | (ownStack ? SA_ONSTACK : 0)));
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
