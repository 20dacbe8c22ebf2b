// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/emulated/program_runner.h"

#include <cassert>

namespace platform {

namespace {
// runProgram makes one machine the target of the platform calls while the entry runs, and turns a
// return or either of two exceptions into a ProgramOutcome. MachineBinding sets and restores this
// pointer.
EmulatedPc* boundMachine = nullptr;

class MachineBinding {
 public:
  explicit MachineBinding(EmulatedPc& pc) : previous_(boundMachine) { boundMachine = &pc; }
  // Restoring the previous machine instead of null lets runs nest, and it also happens when an
  // exception unwinds.
  ~MachineBinding() { boundMachine = previous_; }
  MachineBinding(const MachineBinding&) = delete;
  MachineBinding& operator=(const MachineBinding&) = delete;

 private:
  EmulatedPc* previous_;
};
}  // namespace

EmulatedPc& activeMachine() {
  assert(boundMachine != nullptr && "platform call outside runProgram");
  return *boundMachine;
}

ProgramOutcome runProgram(EmulatedPc& pc, ProgramEntry entry) {
  const MachineBinding binding(pc);
  try {
    entry();
  } catch (const ProcessEnded& ended) {
    return {ProgramOutcome::Ending::Exited, ended.exitCode};
  } catch (const InputExhausted&) {
    return {ProgramOutcome::Ending::InputExhausted, 0};
  }
  return {ProgramOutcome::Ending::Returned, 0};
}

}  // namespace platform
