// SPDX-License-Identifier: GPL-2.0-or-later
// The machine as the show sees it: I/O ports, the colour text buffer, the BIOS video
// services, the CRT-style text console and the DOS file and process services.
//
// These are plain free functions so that the show reads like code written for the real
// machine. On the host they act on the EmulatedPc bound by runProgram(); a native build
// would provide the same declarations over the real hardware.
#pragma once

#include <cstdint>

#include "platform/text_mode.h"

namespace platform {

// ---- VGA adapter -------------------------------------------------------------------
inline constexpr uint16_t DacReadIndexPort = 0x3C7;
inline constexpr uint16_t DacWriteIndexPort = 0x3C8;
inline constexpr uint16_t DacDataPort = 0x3C9;

void portOut(uint16_t port, uint8_t value);
uint8_t portIn(uint16_t port);

// Segment B800h, offset 0: the 80x25 screen as character/attribute byte pairs. Copies
// `length` bytes (at most TextBufferBytes) to its start. A copy rather than a pointer: on
// the real machine the buffer lies outside the program's own segment.
void copyToColourTextBuffer(const uint8_t* source, uint16_t length);

// Video service 01h: set the cursor shape (start and end scan line; bit 5 of start hides).
void videoSetCursorShape(uint8_t start, uint8_t end);
// Video service 03h for page 0: the cursor shape and its 0-based position.
struct CursorInfo {
  uint8_t start;
  uint8_t end;
  uint8_t column;
  uint8_t row;
};
CursorInfo videoReadCursor();

// ---- Text console ------------------------------------------------------------------
using HaltRoutine = void (*)(uint16_t exitCode);

// The exit code of a program ended by a break: the console's, from the keyboard, and the
// one the termination path gives the operating system's break request.
inline constexpr uint8_t BreakExitCode = 255;

// Keeps a text mode or sets mode 3, takes the text attribute from the cell under the
// cursor and hooks the break key; a break is acted on by calling `onBreak` with
// BreakExitCode.
void startConsole(HaltRoutine onBreak);
// Flushes nothing (all output is already on screen) and lets the front end take over.
void closeConsole();
void unhookBreakKey();

uint8_t textAttribute();
uint8_t windowRightEdge();

void clearScreen();
void gotoXY(uint8_t column, uint8_t row);
void writeText(const char* bytes, uint16_t length, int16_t width);
// writeText for text the show did not write itself: every byte is stored as its glyph,
// control codes too, so that no byte of it sounds the bell or moves the cursor back.
void writeGlyphs(const char* bytes, uint16_t length, int16_t width);
void writeChar(char character, int16_t width);
void writeLineEnd();
// writeText and then writeLineEnd as one output: a break is acted on once both are shown.
void writeTextLine(const char* bytes, uint16_t length, int16_t width);
uint8_t readKey();
void delayMs(uint16_t milliseconds);

// ---- DOS file services ---------------------------------------------------------------
// Each returns 0 or a DOS error number (2 file not found, 5 access denied, or a device
// error's number below).
using FileHandle = uint16_t;
uint16_t dosOpenForReading(const char* name, FileHandle& handle);
uint16_t dosRead(FileHandle handle, uint8_t* buffer, uint16_t size, uint16_t& bytesRead);
uint16_t dosClose(FileHandle handle);

// ---- DOS process services ------------------------------------------------------------
// The error number of a file operation failed at once for a device error: the first
// number after DOS's own, plus the device error number (the critical-error code, 0-0Ch,
// in its low five bits).
inline constexpr uint16_t DeviceErrorNumbers = 150;
constexpr uint16_t deviceErrorNumber(uint8_t deviceError) {
  return static_cast<uint16_t>(DeviceErrorNumbers + (deviceError & 0x1F));
}

// A device error during a file operation: the hook gets the device error number and
// answers with the error number the failed operation reports.
using DeviceErrorHook = uint16_t (*)(uint8_t deviceError);
// The operating system's own break request, delivered during one of its calls.
using BreakRequestHook = void (*)();
void dosInstallHooks(DeviceErrorHook onDeviceError, BreakRequestHook onBreakRequest);
void dosRestoreHooks();

// Direct console output to standard output, with no break check.
void dosWriteStandardOutput(char character);
// Ends the process with the low 8 bits of the code; never returns.
[[noreturn]] void dosTerminate(uint8_t exitCode);

}  // namespace platform
