// SPDX-License-Identifier: GPL-2.0-or-later
// What an emulated PC needs from whatever shows it: a terminal, a window, or a test.
#pragma once

namespace platform {

class EmulatedPc;

class MachineHost {
 public:
  // The machine's clock passed a display refresh: keep up with the wall clock, present
  // what changed, take in keys.
  virtual void onRefresh(EmulatedPc& pc) = 0;
  // The console wants a key and none is typed: return once a key, a break or an
  // operating-system break request has arrived.
  virtual void waitForKey(EmulatedPc& pc) = 0;
  // The console is about to read a key, typed already or not: the screen as it stands is
  // the one the key answers, and a host that thins frames out for a slow display shows it
  // whole.
  virtual void onKeyRead(EmulatedPc& /*pc*/) {}
  // The program is busy in an operating-system call that reached the host's files (a
  // large file loading): take in keys and signals without waiting, so that a break is
  // heard however long the call goes on.
  virtual void whileBusy(EmulatedPc& /*pc*/) {}
  virtual void onBell(EmulatedPc& /*pc*/) {}
  // The program closed its console on its way out: show the last screen, give the
  // terminal back.
  virtual void onConsoleClosed(EmulatedPc& /*pc*/) {}
  // A byte for standard output. Return false to let the machine show it on its own screen,
  // as DOS does when standard output is the console.
  virtual bool writeStandardOutput(char /*character*/) { return false; }

 protected:
  ~MachineHost() = default;
};

}  // namespace platform
