// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/dos/interrupt_vectors.h"

#include "platform/dos/service_numbers.h"

namespace platform::dos {
namespace {

struct SavedVector {
  FarPointer previous;
  bool hooked;
};

SavedVector savedBreakRequest{};
SavedVector savedCriticalError{};
BreakRequestRoutine breakRequestRoutine = nullptr;

uint16_t codeSegment() {
  uint16_t segment = 0;
  asm("movw %%cs, %0" : "=r"(segment));
  return segment;
}

FarPointer handlerAddress(void (*handler)()) {
  return {static_cast<uint16_t>(reinterpret_cast<uintptr_t>(handler)), codeSegment()};
}

void take(SavedVector& saved, uint8_t vector, void (*handler)()) {
  if (!saved.hooked) {
    saved.previous = readVector(vector);
    saved.hooked = true;
  }
  writeVector(vector, handlerAddress(handler));
}

void giveBack(SavedVector& saved, uint8_t vector) {
  if (saved.hooked) {
    writeVector(vector, saved.previous);
    saved.hooked = false;
  }
}

}  // namespace
}  // namespace platform::dos

// Shared with the handlers below, which reach them through CS: an interrupt may come while
// DS names another segment.
extern "C" {
volatile uint8_t quorbelBreakKeyMarked = 0;
volatile uint8_t quorbelDeviceErrorSeen = 0;
volatile uint16_t quorbelDeviceError = 0;  // DI's low byte
// The break key's vector, also given back by the critical-error handler itself when DOS is
// about to abort the program without returning to it.
platform::dos::FarPointer quorbelSavedBreakKey{};
volatile uint8_t quorbelBreakKeyHooked = 0;

void quorbelBreakKeyInterrupt();
void quorbelCriticalErrorInterrupt();
void quorbelBreakRequestInterrupt();

// Called by the int 23h handler with DS and ES set to the program's segment; DOS allows
// any call from there, ending the process included.
[[noreturn]] void quorbelOnBreakRequest() {
  if (platform::dos::breakRequestRoutine != nullptr) {
    platform::dos::breakRequestRoutine();
  }
  // A hook never returns: without one the program ends here, with 255.
  asm volatile(
      "int %[dos]"
      :
      : "a"(platform::dos::highLow(platform::dos::function::Terminate, 0xFF)), [dos] "i"(platform::dos::vector::Dos));
  __builtin_unreachable();
}
}

// int 1Bh: only marks the break; the console acts on it at its next output or key read.
// int 24h: DI's low byte is the device error. AL=3 fails the operation at once (no
//   "Abort, Retry, Fail?"). Where DOS allows no failing (AH bit 3 clear) it aborts the
//   program instead and never comes back, so the handler first gives the break key's vector
//   back itself, writing the interrupt table directly: DOS restores 23h and 24h on its own.
// int 23h: sets up the program's segments and a 16-bit stack and calls the hook.
asm(R"(
    .text
    .globl quorbelBreakKeyInterrupt
quorbelBreakKeyInterrupt:
    movb $1, %cs:quorbelBreakKeyMarked
    iretw

    .globl quorbelCriticalErrorInterrupt
quorbelCriticalErrorInterrupt:
    pushw %di
    andw $0x00FF, %di
    movw %di, %cs:quorbelDeviceError
    popw %di
    movb $1, %cs:quorbelDeviceErrorSeen
    testb $0x08, %ah
    jnz 1f
    cmpb $0, %cs:quorbelBreakKeyHooked
    je 1f
    pushw %es
    pushw %bx
    xorw %bx, %bx
    movw %bx, %es
    movw %cs:quorbelSavedBreakKey, %bx
    movw %bx, %es:0x6C
    movw %cs:quorbelSavedBreakKey+2, %bx
    movw %bx, %es:0x6E
    movb $0, %cs:quorbelBreakKeyHooked
    popw %bx
    popw %es
1:  movb $3, %al
    iretw

    .globl quorbelBreakRequestInterrupt
quorbelBreakRequestInterrupt:
    cld
    pushw %cs
    popw %ds
    pushw %cs
    popw %es
    movzwl %sp, %esp
    calll quorbelOnBreakRequest
)");

namespace platform::dos {

FarPointer readVector(uint8_t vector) {
  uint16_t offset = 0;
  uint16_t segment = 0;
  asm volatile(
      "pushw %%es\n\t"
      "int $0x21\n\t"
      "movw %%es, %[segment]\n\t"
      "popw %%es"
      : "=b"(offset), [segment] "=r"(segment)
      : "a"(highLow(function::GetVector, vector))
      : "memory");
  return {offset, segment};
}

void writeVector(uint8_t vector, FarPointer handler) {
  asm volatile(
      "pushw %%ds\n\t"
      "movw %[segment], %%ds\n\t"
      "int $0x21\n\t"
      "popw %%ds"
      :
      : "a"(highLow(function::SetVector, vector)), "d"(handler.offset), [segment] "b"(handler.segment)
      : "memory");
}

void hookBreakKey() {
  if (quorbelBreakKeyHooked == 0) {
    quorbelSavedBreakKey = readVector(vector::BreakKey);
  }
  quorbelBreakKeyMarked = 0;
  writeVector(vector::BreakKey, handlerAddress(&quorbelBreakKeyInterrupt));
  quorbelBreakKeyHooked = 1;
}

void unhookBreakKey() {
  if (quorbelBreakKeyHooked != 0) {
    quorbelBreakKeyHooked = 0;
    writeVector(vector::BreakKey, quorbelSavedBreakKey);
  }
}

bool breakKeyMarked() { return quorbelBreakKeyMarked != 0; }
void clearBreakKey() { quorbelBreakKeyMarked = 0; }

void hookDosHandlers(BreakRequestRoutine onBreakRequest) {
  breakRequestRoutine = onBreakRequest;
  quorbelDeviceErrorSeen = 0;
  take(savedBreakRequest, vector::BreakRequest, &quorbelBreakRequestInterrupt);
  take(savedCriticalError, vector::CriticalError, &quorbelCriticalErrorInterrupt);
}

void unhookDosHandlers() {
  giveBack(savedCriticalError, vector::CriticalError);
  giveBack(savedBreakRequest, vector::BreakRequest);
  breakRequestRoutine = nullptr;
}

bool takeDeviceError(uint8_t& deviceError) {
  if (quorbelDeviceErrorSeen == 0) {
    return false;
  }
  quorbelDeviceErrorSeen = 0;
  deviceError = static_cast<uint8_t>(quorbelDeviceError);
  return true;
}

}  // namespace platform::dos
