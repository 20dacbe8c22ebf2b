// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/termination/termination.h"

#include "platform/pc.h"

namespace quorbel {

// Both ways out, haltProgram() and runtimeFailure(), store the exit code and whether there is a
// location to report, then enter terminate(). That runs the exit handlers, closes the console,
// gives the hooks back, writes the report if one is due and ends the process. File errors wait in
// pendingIoError until testIoResult() turns one into a runtime failure.
TerminationState terminationState{};

namespace {

// A device error fails its operation at once with its error number: no prompt, no retry.
uint16_t failOnDeviceError(uint8_t deviceError) { return platform::deviceErrorNumber(deviceError); }

// A break takes the same path as a normal end, so the exit handlers still run.
void haltOnBreakRequest() { haltProgram(platform::BreakExitCode); }

void writeReportText(const char* text) {
  for (; *text != '\0'; ++text) {
    platform::dosWriteStandardOutput(*text);
  }
}

void writeReportHex(uint16_t value) {
  constexpr char Digits[] = "0123456789ABCDEF";
  // Highest digit first, always four: 0x00B2 is written as 00B2.
  for (int shift = 12; shift >= 0; shift -= 4) {
    platform::dosWriteStandardOutput(Digits[(value >> shift) & 0xF]);
  }
}

// "Runtime error NNN at SSSS:OOOO." and CR LF.
void writeFailureReport() {
  // Only the low byte is reported, the same byte the process returns; error 2 shows as 002.
  const auto number = static_cast<uint8_t>(terminationState.exitCode & 0xFF);
  writeReportText("Runtime error ");
  platform::dosWriteStandardOutput(static_cast<char>('0' + number / 100));
  platform::dosWriteStandardOutput(static_cast<char>('0' + number / 10 % 10));
  platform::dosWriteStandardOutput(static_cast<char>('0' + number % 10));
  writeReportText(" at ");
  writeReportHex(terminationState.failureLocation.segment);
  platform::dosWriteStandardOutput(':');
  writeReportHex(terminationState.failureLocation.offset);
  writeReportText(".\r\n");
}

[[noreturn]] void terminate() {
  while (terminationState.exitChainHead != nullptr) {
    const ExitHandler handler = terminationState.exitChainHead;
    // Emptied before the call: the loop goes on only if the handler puts its predecessor back, and
    // a handler that itself ends the program is not entered a second time.
    terminationState.exitChainHead = nullptr;
    terminationState.pendingIoError = 0;
    handler();
  }
  platform::closeConsole();
  platform::unhookBreakKey();
  platform::dosRestoreHooks();
  // The console is closed by now, so the report goes out through DOS standard output.
  if (terminationState.failureLocationSet) {
    writeFailureReport();
  }
  platform::dosTerminate(static_cast<uint8_t>(terminationState.exitCode & 0xFF));
}

}  // namespace

void prepareTermination() {
  terminationState.exitChainHead = nullptr;
  platform::dosInstallHooks(&failOnDeviceError, &haltOnBreakRequest);
}

void haltProgram(uint16_t exitCode) {
  terminationState.exitCode = exitCode;
  // Drops a location left by an earlier runtimeFailure(), as when an exit handler halts the
  // program during a failure.
  terminationState.failureLocationSet = false;
  terminate();
}

void runtimeFailure(uint16_t errorNumber, FailureLocation location) {
  terminationState.exitCode = errorNumber;
  terminationState.failureLocation = location;
  terminationState.failureLocationSet = true;
  terminate();
}

ExitHandler exitChainHead() { return terminationState.exitChainHead; }

void setExitChainHead(ExitHandler handler) { terminationState.exitChainHead = handler; }

void recordIoError(uint16_t error) {
  // Later errors are often only consequences of the first, so they do not replace it.
  if (error != 0 && terminationState.pendingIoError == 0) {
    terminationState.pendingIoError = error;
  }
}

uint16_t pendingIoError() { return terminationState.pendingIoError; }

void testIoResult(FailureLocation location) {
  const uint16_t error = terminationState.pendingIoError;
  if (error != 0) {
    terminationState.pendingIoError = 0;
    runtimeFailure(error, location);
  }
}

}  // namespace quorbel
