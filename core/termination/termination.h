// SPDX-License-Identifier: GPL-2.0-or-later
// The one way out of the program: the exit-handler chain, closing the console, giving
// the hooks back, the failure report and the exit code. It sits at the bottom of the core:
// every other module may call it, and it calls only the machine.
#pragma once

#include <cstdint>

namespace quorbel {

using ExitHandler = void (*)();

// Where in the program a run-time failure was detected: shown as SSSS:OOOO.
struct FailureLocation {
  uint16_t segment;
  uint16_t offset;
};

struct TerminationState {
  ExitHandler exitChainHead;
  uint16_t exitCode;
  FailureLocation failureLocation;
  bool failureLocationSet;
  // The error of the last file operation, 0 for none; tested after every file operation.
  uint16_t pendingIoError;
};
extern TerminationState terminationState;

// Start-up: an empty chain, and the device-error and break-request hooks installed.
void prepareTermination();

[[noreturn]] void haltProgram(uint16_t exitCode);
[[noreturn]] void runtimeFailure(uint16_t errorNumber, FailureLocation location);

// The exit-handler chain is one slot. A module joins by saving what `exitChainHead`
// returns and putting its own handler there; its handler puts the saved one back first.
ExitHandler exitChainHead();
void setExitChainHead(ExitHandler handler);

// Records the error of a file operation; the first error stays until it is tested.
void recordIoError(uint16_t error);
uint16_t pendingIoError();

// Ends the program through runtimeFailure when a file operation left an error pending.
void testIoResult(FailureLocation location);

}  // namespace quorbel
