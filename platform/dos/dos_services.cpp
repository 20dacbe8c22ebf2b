// SPDX-License-Identifier: GPL-2.0-or-later
// The DOS services the show uses, through int 21h: open, read and close a file, direct
// console output, the end of the process, and the hooks for device errors and for DOS's
// break request. Files are read ahead in large blocks, with a break acted on after each.
#include "platform/dos/console_break.h"
#include "platform/dos/interrupt_vectors.h"
#include "platform/dos/real_mode.h"
#include "platform/dos/service_numbers.h"
#include "platform/pc.h"

namespace platform {
namespace {

// DL of direct console output that reads a key instead of writing a byte.
constexpr uint8_t DirectConsoleRead = 0xFF;

DeviceErrorHook deviceErrorHook = nullptr;

// The loader asks for 128 bytes at a time. Each int 21h read costs DOSBox 2 to 6 us beyond
// the copy: 12 to 22 % of a huge file's loading in 128-byte reads, under 0.5 % in 8 KB
// reads (scripts/measure-dos loading). A larger buffer would gain nothing but take more of
// the 10 KB the segment has left beyond the 8 KB of stack the linker script keeps. A break
// waits for one read at most.
constexpr uint16_t ReadAheadBytes = 8 * 1024;

// The bytes read from one file past what the program has taken of them so far. The show
// reads one file at a time; a read of another file while these wait goes straight to DOS.
struct ReadAhead {
  FileHandle handle;
  uint16_t start;
  uint16_t end;
  uint8_t bytes[ReadAheadBytes];
};
ReadAhead readAhead{};

uint16_t pointerOffset(const void* pointer) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer)); }

// The error number of a finished file call: 0, the hook's answer when the critical-error
// handler failed the call for a device error, or DOS's own error number.
uint16_t fileCallResult(dos::ServiceFlags flags, const dos::Registers& registers) {
  uint8_t deviceError = 0;
  const bool deviceFailed = dos::takeDeviceError(deviceError);
  if (!flags.carry) {
    return 0;
  }
  if (deviceFailed) {
    return deviceErrorHook != nullptr ? deviceErrorHook(deviceError) : deviceErrorNumber(deviceError);
  }
  return registers.ax;
}

// One int 21h read: 0 or the error, with the count in `bytesRead`.
uint16_t readFromDos(FileHandle handle, uint8_t* buffer, uint16_t size, uint16_t& bytesRead) {
  dos::Registers registers{dos::highLow(dos::function::Read, 0), handle, size, pointerOffset(buffer), 0, 0};
  const uint16_t error = fileCallResult(dos::callInterrupt<dos::vector::Dos>(registers), registers);
  bytesRead = error == 0 ? registers.ax : 0;
  return error;
}

void forgetReadAhead() { readAhead.start = readAhead.end = 0; }

}  // namespace

uint16_t dosOpenForReading(const char* name, FileHandle& handle) {
  dos::Registers registers{
      dos::highLow(dos::function::Open, dos::function::ReadOnlyAccess), 0, 0, pointerOffset(name), 0, 0};
  const uint16_t error = fileCallResult(dos::callInterrupt<dos::vector::Dos>(registers), registers);
  if (error == 0) {
    handle = registers.ax;
    if (readAhead.handle == handle) {
      forgetReadAhead();
    }
  }
  return error;
}

// As DOS does, a read comes back short only at the end of the file. A real read that
// fails fails the request that needed it, with DOS's answer for it, and delivers nothing.
uint16_t dosRead(FileHandle handle, uint8_t* buffer, uint16_t size, uint16_t& bytesRead) {
  bytesRead = 0;
  if (readAhead.handle != handle) {
    if (readAhead.start != readAhead.end) {
      const uint16_t error = readFromDos(handle, buffer, size, bytesRead);
      dos::actOnMarkedBreak();
      return error;
    }
    readAhead.handle = handle;
  }
  uint16_t delivered = 0;
  while (delivered < size) {
    if (readAhead.start == readAhead.end) {
      uint16_t got = 0;
      const uint16_t error = readFromDos(handle, readAhead.bytes, ReadAheadBytes, got);
      dos::actOnMarkedBreak();
      readAhead.start = 0;
      readAhead.end = got;
      if (error != 0) {
        return error;
      }
      if (got == 0) {
        break;
      }
    }
    const auto room = static_cast<uint16_t>(size - delivered);
    const auto held = static_cast<uint16_t>(readAhead.end - readAhead.start);
    const uint16_t count = room < held ? room : held;
    __builtin_memcpy(buffer + delivered, readAhead.bytes + readAhead.start, count);
    readAhead.start = static_cast<uint16_t>(readAhead.start + count);
    delivered = static_cast<uint16_t>(delivered + count);
  }
  bytesRead = delivered;
  return 0;
}

uint16_t dosClose(FileHandle handle) {
  if (readAhead.handle == handle) {
    forgetReadAhead();
  }
  dos::Registers registers{dos::highLow(dos::function::Close, 0), handle, 0, 0, 0, 0};
  return fileCallResult(dos::callInterrupt<dos::vector::Dos>(registers), registers);
}

void dosInstallHooks(DeviceErrorHook onDeviceError, BreakRequestHook onBreakRequest) {
  deviceErrorHook = onDeviceError;
  dos::hookDosHandlers(onBreakRequest);
}

void dosRestoreHooks() {
  dos::unhookDosHandlers();
  deviceErrorHook = nullptr;
}

void dosWriteStandardOutput(char character) {
  const auto byte = static_cast<uint8_t>(character);
  if (byte == DirectConsoleRead) {
    // AH=06h reads a key for DL=FFh: write that one byte to handle 1 instead.
    dos::Registers registers{
        dos::highLow(dos::function::Write, 0), dos::function::StandardOutput, 1, pointerOffset(&character), 0, 0};
    dos::callInterrupt<dos::vector::Dos>(registers);
    return;
  }
  dos::Registers registers{dos::highLow(dos::function::DirectConsoleIo, 0), 0, 0, byte, 0, 0};
  dos::callInterrupt<dos::vector::Dos>(registers);
}

void dosTerminate(uint8_t exitCode) {
  asm volatile("int $0x21" : : "a"(dos::highLow(dos::function::Terminate, exitCode)) : "memory");
  __builtin_unreachable();
}

}  // namespace platform
