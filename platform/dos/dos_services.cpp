// The DOS services the show uses, through int 21h: open, read and close a file, direct
// console output, the end of the process, and the hooks for device errors and for DOS's
// break request.
#include "platform/dos/interrupt_vectors.h"
#include "platform/dos/real_mode.h"
#include "platform/pc.h"

namespace platform {
namespace {

DeviceErrorHook deviceErrorHook = nullptr;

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
    return deviceErrorHook != nullptr ? deviceErrorHook(deviceError)
                                      : static_cast<uint16_t>(150 + (deviceError & 0x1F));
  }
  return registers.ax;
}

}  // namespace

uint16_t dosOpenForReading(const char* name, FileHandle& handle) {
  dos::Registers registers{dos::highLow(0x3D, 0x00), 0, 0, pointerOffset(name), 0, 0};
  const uint16_t error = fileCallResult(dos::callInterrupt<0x21>(registers), registers);
  if (error == 0) {
    handle = registers.ax;
  }
  return error;
}

uint16_t dosRead(FileHandle handle, uint8_t* buffer, uint16_t size, uint16_t& bytesRead) {
  dos::Registers registers{dos::highLow(0x3F, 0), handle, size, pointerOffset(buffer), 0, 0};
  const uint16_t error = fileCallResult(dos::callInterrupt<0x21>(registers), registers);
  bytesRead = error == 0 ? registers.ax : 0;
  return error;
}

uint16_t dosClose(FileHandle handle) {
  dos::Registers registers{dos::highLow(0x3E, 0), handle, 0, 0, 0, 0};
  return fileCallResult(dos::callInterrupt<0x21>(registers), registers);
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
  if (byte == 0xFF) {
    // AH=06h reads a key for DL=FFh: write that one byte to handle 1 instead.
    dos::Registers registers{dos::highLow(0x40, 0), 1, 1, pointerOffset(&character), 0, 0};
    dos::callInterrupt<0x21>(registers);
    return;
  }
  dos::Registers registers{dos::highLow(0x06, 0), 0, 0, byte, 0, 0};
  dos::callInterrupt<0x21>(registers);
}

void dosTerminate(uint8_t exitCode) {
  asm volatile("int $0x21" : : "a"(dos::highLow(0x4C, exitCode)) : "memory");
  __builtin_unreachable();
}

}  // namespace platform
