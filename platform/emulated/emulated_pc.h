// SPDX-License-Identifier: GPL-2.0-or-later
// One emulated PC: VGA adapter, keyboard, clock, text console and DOS services, and the
// host that shows it. A test builds one in a line (`platform::EmulatedPc pc;`) and reads
// all of its state as plain data.
#pragma once

#include <cstdint>
#include <string>

#include "platform/emulated/dos_services.h"
#include "platform/emulated/keyboard.h"
#include "platform/emulated/machine_clock.h"
#include "platform/emulated/machine_host.h"
#include "platform/emulated/text_console.h"
#include "platform/emulated/vga_adapter.h"

namespace platform {

// Thrown by a host's waitForKey when it has no key left to give: the show would wait
// forever. Only headless hosts use it.
struct InputExhausted {};

class EmulatedPc {
 public:
  explicit EmulatedPc(MachineHost* host = nullptr) : host_(host) {}
  EmulatedPc(const EmulatedPc&) = delete;
  EmulatedPc& operator=(const EmulatedPc&) = delete;

  VgaAdapter& adapter() { return adapter_; }
  const VgaAdapter& adapter() const { return adapter_; }
  Keyboard& keyboard() { return keyboard_; }
  const Keyboard& keyboard() const { return keyboard_; }
  MachineClock& clock() { return clock_; }
  const MachineClock& clock() const { return clock_; }
  TextConsole& console() { return console_; }
  const TextConsole& console() const { return console_; }
  DosServices& dos() { return dos_; }
  const DosServices& dos() const { return dos_; }

  void setHost(MachineHost* host) { host_ = host; }
  MachineHost* host() const { return host_; }

  // Time the machine spends: the clock moves on, the host sees every refresh passed, and an
  // operating-system break request is delivered. Inline, for every palette port access
  // spends time.
  void spend(uint64_t micros) {
    if (clock_.advance(micros) && host_ != nullptr) {
      host_->onRefresh(*this);
    }
    if (dos_.breakRequested()) {
      dos_.deliverBreakRequest();
    }
  }
  void waitForKey();
  // The console is about to read a key, whether one is typed already or not.
  void keyRead() {
    if (host_ != nullptr) {
      host_->onKeyRead(*this);
    }
  }
  // A key wait is answered: a key is typed, or a break is marked or requested.
  bool keyWaitAnswered() const { return keyboard_.hasKey() || keyboard_.breakMarked() || dos_.breakRequested(); }
  // The break key (Ctrl-C, Ctrl-Break) was pressed. The console acts on a break only at its
  // next output or key read, which a fade may put off for seconds; a second press before
  // then is the impatient user's, taken as the operating system's break request, which ends
  // the program at once.
  void pressBreakKey();
  // After a DOS call: when it read the host's files, the host takes in keys and signals,
  // and a break key or break request is acted on at once, as DOS does with break checking on.
  void afterServiceCall();
  void ringBell();
  void consoleClosed();

  // Standard output: to the host, else captured as a redirected file would hold it, else
  // onto the screen as DOS shows output to the console.
  void redirectStandardOutput() {
    standardOutputRedirected_ = true;
    capturedStandardOutput_.reserve(256);
  }
  void writeStandardOutput(char character);
  const std::string& capturedStandardOutput() const { return capturedStandardOutput_; }

  uint32_t bellCount() const { return bellCount_; }

 private:
  VgaAdapter adapter_;
  Keyboard keyboard_;
  MachineClock clock_;
  TextConsole console_{*this};
  DosServices dos_;
  MachineHost* host_;
  std::string capturedStandardOutput_;
  bool standardOutputRedirected_ = false;
  uint32_t bellCount_ = 0;
  uint64_t hostReadsSeen_ = 0;
};

}  // namespace platform
