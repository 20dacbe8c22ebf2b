// SPDX-License-Identifier: GPL-2.0-or-later
// Calls into the BIOS and DOS from 16-bit real mode, the I/O ports, and memory outside the
// program's own segment.
//
// The program is built with -m16: the compiler emits 386 code whose 32-bit operations carry
// size prefixes, and every pointer is an offset in the one 64 KB segment that CS, DS, ES
// and SS all name (a .COM). Memory in another segment (the text buffer, the interrupt
// table) is reached only through these helpers, which load a segment register and put it
// back before they return.
#pragma once

#include <cstdint>

namespace platform::dos {

// The general registers an interrupt service takes and returns.
struct Registers {
  uint16_t ax;
  uint16_t bx;
  uint16_t cx;
  uint16_t dx;
  uint16_t si;
  uint16_t di;
};

// The flags an interrupt service answers with.
struct ServiceFlags {
  bool carry;  // DOS: the call failed, AX holds the error
  bool zero;   // int 16h AH=01h: no key waiting
};

// Calls interrupt `Vector` with `registers` and leaves in them what the service returned.
// DS and ES stay the program's segment; services that take a pointer take DS:DX.
template <uint8_t Vector>
inline ServiceFlags callInterrupt(Registers& registers) {
  bool carry = false;
  bool zero = false;
  // BP is kept around the call: some BIOSes' video services do not keep it.
  asm volatile(
      "pushl %%ebp\n\t"
      "int %[vector]\n\t"
      "popl %%ebp"
      : "+a"(registers.ax), "+b"(registers.bx), "+c"(registers.cx), "+d"(registers.dx), "+S"(registers.si),
        "+D"(registers.di), "=@ccc"(carry), "=@ccz"(zero)
      : [vector] "i"(Vector)
      : "memory");
  return {carry, zero};
}

constexpr uint16_t highLow(uint8_t high, uint8_t low) { return static_cast<uint16_t>(high * 256U + low); }
constexpr uint8_t highByte(uint16_t value) { return static_cast<uint8_t>(value >> 8); }
constexpr uint8_t lowByte(uint16_t value) { return static_cast<uint8_t>(value & 0xFF); }

inline void outByte(uint16_t port, uint8_t value) { asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port)); }

inline uint8_t inByte(uint16_t port) {
  uint8_t value = 0;
  asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port));
  return value;
}

// Waits for the next interrupt (a key, the timer) instead of spinning.
inline void waitForInterrupt() { asm volatile("sti\n\thlt" : : : "memory"); }

struct FarPointer {
  uint16_t offset;
  uint16_t segment;
};

inline void farWriteWord(FarPointer target, uint16_t value) {
  asm volatile(
      "pushw %%es\n\t"
      "movw %[segment], %%es\n\t"
      "movw %[value], %%es:(%%di)\n\t"
      "popw %%es"
      :
      : [segment] "r"(target.segment), [value] "r"(value), "D"(target.offset)
      : "memory");
}

inline uint16_t farReadWord(FarPointer source) {
  uint16_t value = 0;
  asm volatile(
      "pushw %%es\n\t"
      "movw %[segment], %%es\n\t"
      "movw %%es:(%%si), %[value]\n\t"
      "popw %%es"
      : [value] "=r"(value)
      : [segment] "r"(source.segment), "S"(source.offset)
      : "memory");
  return value;
}

// Copies `count` bytes from the program's segment to `target`.
inline void farCopyIn(FarPointer target, const uint8_t* source, uint16_t count) {
  asm volatile(
      "pushw %%es\n\t"
      "movw %[segment], %%es\n\t"
      "rep movsb\n\t"
      "popw %%es"
      : "+S"(source), "+D"(target.offset), "+c"(count)
      : [segment] "r"(target.segment)
      : "memory");
}

// Copies `words` words inside `segment`, from lower to higher addresses.
inline void farMoveWordsDown(uint16_t segment, uint16_t targetOffset, uint16_t sourceOffset, uint16_t words) {
  asm volatile(
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "movw %[segment], %%ds\n\t"
      "movw %[segment], %%es\n\t"
      "rep movsw\n\t"
      "popw %%es\n\t"
      "popw %%ds"
      : "+S"(sourceOffset), "+D"(targetOffset), "+c"(words)
      : [segment] "r"(segment)
      : "memory");
}

// Fills `words` words of `segment` from `targetOffset` with `value`.
inline void farFillWords(uint16_t segment, uint16_t targetOffset, uint16_t value, uint16_t words) {
  asm volatile(
      "pushw %%es\n\t"
      "movw %[segment], %%es\n\t"
      "rep stosw\n\t"
      "popw %%es"
      : "+D"(targetOffset), "+c"(words)
      : [segment] "r"(segment), "a"(value)
      : "memory");
}

}  // namespace platform::dos
