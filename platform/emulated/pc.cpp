// SPDX-License-Identifier: GPL-2.0-or-later
// The machine calls of platform/pc.h, forwarded to the emulated PC bound by runProgram.
#include "platform/pc.h"

#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/program_runner.h"

namespace platform {

namespace {
// The platform's free functions look up the bound machine through activeMachine on each call and
// hand the work to its adapter, console or DOS part. Little is decided here: palette port accesses
// are charged clock time, a file read is followed by afterServiceCall, and dosTerminate ends the
// program by throwing. A machine must be bound by runProgram before any of them is called.
EmulatedPc& pc() { return activeMachine(); }
// The range is 3C7h to 3C9h; accesses to other ports cost no machine time.
constexpr bool isPalettePort(uint16_t port) { return port >= DacReadIndexPort && port <= DacDataPort; }
}  // namespace

void portOut(uint16_t port, uint8_t value) {
  EmulatedPc& machine = pc();
  // The write lands before its microsecond is spent, so whatever the passing time sets off already
  // finds the new DAC state.
  machine.adapter().writePort(port, value);
  if (isPalettePort(port)) {
    machine.spend(MachineClock::PortAccessMicros);
  }
}

uint8_t portIn(uint16_t port) {
  EmulatedPc& machine = pc();
  // A read of 3C9h moves the DAC counter on, so the port is read once and the value kept while the
  // time is spent.
  const uint8_t value = machine.adapter().readPort(port);
  if (isPalettePort(port)) {
    machine.spend(MachineClock::PortAccessMicros);
  }
  return value;
}

void copyToColourTextBuffer(const uint8_t* source, uint16_t length) {
  TextBuffer& buffer = pc().adapter().textBuffer();
  // The copy stops at the shorter of length and the screen buffer; cells past a short source keep
  // their contents.
  for (size_t i = 0; i < length && i < buffer.size(); ++i) {
    buffer[i] = source[i];
  }
}

void videoSetCursorShape(uint8_t start, uint8_t end) { pc().adapter().setCursorShape(start, end); }

CursorInfo videoReadCursor() {
  const VgaAdapter& adapter = pc().adapter();
  return {adapter.cursorStart(), adapter.cursorEnd(), adapter.cursorColumn(), adapter.cursorRow()};
}

void startConsole(HaltRoutine onBreak) { pc().console().start(onBreak); }
void closeConsole() { pc().console().close(); }
void unhookBreakKey() { pc().console().unhookBreakKey(); }
uint8_t textAttribute() { return pc().console().textAttribute(); }
uint8_t windowRightEdge() { return pc().console().windowRightEdge(); }
void clearScreen() { pc().console().clearScreen(); }
void gotoXY(uint8_t column, uint8_t row) { pc().console().gotoXY(column, row); }
void writeText(const char* bytes, uint16_t length, int16_t width) { pc().console().writeText(bytes, length, width); }
void writeGlyphs(const char* bytes, uint16_t length, int16_t width) {
  pc().console().writeGlyphs(bytes, length, width);
}
void writeChar(char character, int16_t width) { pc().console().writeChar(character, width); }
void writeLineEnd() { pc().console().writeLineEnd(); }
void writeTextLine(const char* bytes, uint16_t length, int16_t width) {
  pc().console().writeTextLine(bytes, length, width);
}
uint8_t readKey() { return pc().console().readKey(); }
void delayMs(uint16_t milliseconds) { pc().console().delayMs(milliseconds); }

uint16_t dosOpenForReading(const char* name, FileHandle& handle) { return pc().dos().open(name, handle); }
uint16_t dosRead(FileHandle handle, uint8_t* buffer, uint16_t size, uint16_t& bytesRead) {
  EmulatedPc& machine = pc();
  const uint16_t error = machine.dos().read(handle, buffer, size, bytesRead);
  // This runs after a failed read too, so the error is kept in a local until the machine has had
  // its turn.
  machine.afterServiceCall();
  return error;
}
uint16_t dosClose(FileHandle handle) { return pc().dos().close(handle); }

void dosInstallHooks(DeviceErrorHook onDeviceError, BreakRequestHook onBreakRequest) {
  pc().dos().installHooks(onDeviceError, onBreakRequest);
}
void dosRestoreHooks() { pc().dos().restoreHooks(); }
void dosWriteStandardOutput(char character) { pc().writeStandardOutput(character); }

void dosTerminate(uint8_t exitCode) {
  pc().dos().closeAllFiles();
  // Throwing leaves every nested call of the program at once; runProgram catches this and reports
  // exitCode as Exited.
  throw ProcessEnded{exitCode};
}

}  // namespace platform
