// SPDX-License-Identifier: GPL-2.0-or-later
// A host for running the show without a screen: keys and breaks come from a script, either
// at the show's key waits or at points of the machine's virtual time, and whoever runs the
// script may look at the machine at every key wait.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/keyboard.h"
#include "platform/emulated/machine_host.h"

namespace headless {

// What arrives while the show waits for a key, or at a moment of its clock.
struct Input {
  enum class Kind : uint8_t { Keys, BreakKey, BreakRequest };
  Kind kind = Kind::Keys;
  std::vector<platform::KeyStroke> keys;

  static Input key(platform::KeyStroke stroke) { return {Kind::Keys, {stroke}}; }
  static Input character(uint8_t code) { return key(platform::KeyStroke::character(code)); }
  static Input extended(uint8_t scanCode) { return key(platform::KeyStroke::extended(scanCode)); }
  static Input esc() { return character(platform::EscCode); }
  // Ctrl-Break, after any keys typed just before it; a second one before the console acted
  // on the first is the operating system's break request (EmulatedPc::pressBreakKey).
  static Input breakKey(std::vector<platform::KeyStroke> typedBefore = {}) {
    return {Kind::BreakKey, std::move(typedBefore)};
  }
  static Input breakRequest() { return {Kind::BreakRequest, {}}; }
};

class ScriptedHost final : public platform::MachineHost {
 public:
  using WaitObserver = std::function<void(platform::EmulatedPc&, size_t waitNumber)>;
  using MachineObserver = std::function<void(platform::EmulatedPc&)>;

  // Answers the next key wait that finds nothing typed.
  ScriptedHost& atWait(Input input);
  // Arrives at the first display refresh at or after `micros` of machine time.
  ScriptedHost& atTime(uint64_t micros, Input input);
  // Called at every key wait, before the script answers it.
  void observeWaits(WaitObserver observer) { waitObserver_ = std::move(observer); }
  // Called at every display refresh the machine's clock passes.
  void observeRefreshes(MachineObserver observer) { refreshObserver_ = std::move(observer); }
  // Called when the program closes its console on the way out, before any failure report.
  void observeConsoleClosed(MachineObserver observer) { closeObserver_ = std::move(observer); }
  // Called with each byte for standard output, which the machine then shows on its screen
  // too, as DOS does when standard output is the console.
  void observeStandardOutput(std::function<void(char)> observer) { outputObserver_ = std::move(observer); }

  size_t waitsSeen() const { return waitsSeen_; }
  bool consoleClosed() const { return consoleClosed_; }

  void onRefresh(platform::EmulatedPc& pc) override;
  void waitForKey(platform::EmulatedPc& pc) override;
  void onConsoleClosed(platform::EmulatedPc& pc) override;
  bool writeStandardOutput(char character) override;

 private:
  struct TimedInput {
    uint64_t micros;
    Input input;
  };
  static void deliver(platform::EmulatedPc& pc, const Input& input);

  std::vector<Input> waitScript_;
  size_t nextWait_ = 0;
  std::vector<TimedInput> timedScript_;
  size_t nextTimed_ = 0;
  WaitObserver waitObserver_;
  MachineObserver refreshObserver_;
  MachineObserver closeObserver_;
  std::function<void(char)> outputObserver_;
  size_t waitsSeen_ = 0;
  bool consoleClosed_ = false;
};

}  // namespace headless
