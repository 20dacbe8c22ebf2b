// SPDX-License-Identifier: GPL-2.0-or-later
// Runs a program on an emulated PC and reports how it ended, without ending the process
// that runs it: the program's own exit unwinds back to here.
#pragma once

#include <cstdint>

#include "platform/emulated/emulated_pc.h"

namespace platform {

struct ProgramOutcome {
  enum class Ending : uint8_t {
    Exited,          // the program ended itself with exitCode
    InputExhausted,  // it waited for a key that its host had no more of
    Returned,        // its entry returned without ending the process
  };
  Ending ending;
  uint8_t exitCode;
  friend bool operator==(const ProgramOutcome&, const ProgramOutcome&) = default;
};

using ProgramEntry = void (*)();

// Binds `pc` as the machine that platform/pc.h acts on for the duration of the call.
ProgramOutcome runProgram(EmulatedPc& pc, ProgramEntry entry);

// The bound machine; only valid inside runProgram.
EmulatedPc& activeMachine();

}  // namespace platform
