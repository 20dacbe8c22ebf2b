// SPDX-License-Identifier: GPL-2.0-or-later
// QPROBE.COM: what the DOSBox tests need to see of the machine from inside it.
//   QPROBE STATE     the cursor shape and position, the vectors 1Bh, 23h and 24h, and the
//                    BIOS tick count (18.2 Hz)
//   QPROBE KEYS      types Enter, Esc, Enter, Enter ahead, for a show run without waits
//   QPROBE BREAKKEY  stays resident and turns Ctrl+Scroll Lock into Ctrl-Break
//   QPROBE WAITKEY   waits for a key, showing and changing nothing
//   QPROBE WAITS     times the BIOS wait (int 15h 86h) for the show's pauses of 40, 90 and
//                    500 ms, each in a row of waits some 10 s long, by the BIOS tick count
// Debian's DOSBox gives a Ctrl-Break key press no effect, where an AT BIOS empties the
// type-ahead, stores a 0000h key and calls int 1Bh. BREAKKEY does that on the Break key's
// own scan code (46h, the Scroll Lock key's) while Ctrl is down, so the tests can press it.
#include <cstdint>

#include "platform/dos/interrupt_vectors.h"
#include "platform/dos/real_mode.h"

extern "C" {
platform::dos::FarPointer probePreviousKeyboard{};
void probeKeyboardInterrupt();
extern char programDataEnd[] asm("__bss_end");  // from com.ld
}

asm(R"(
    .text
    .globl probeKeyboardInterrupt
probeKeyboardInterrupt:
    pushw %ax
    inb $0x60, %al
    cmpb $0x46, %al
    jne 2f
    pushw %ds
    xorw %ax, %ax
    movw %ax, %ds
    testb $0x04, 0x417
    jz 1f
    pushw %bx
    movw 0x41A, %bx
    movw $0, 0x400(%bx)
    addw $2, %bx
    cmpw 0x482, %bx
    jb 3f
    movw 0x480, %bx
3:  movw %bx, 0x41C
    popw %bx
    popw %ds
    movb $0x20, %al
    outb %al, $0x20
    int $0x1B
    popw %ax
    iretw
1:  popw %ds
2:  popw %ax
    ljmpw *%cs:probePreviousKeyboard
)");

namespace {

using platform::dos::callInterrupt;
using platform::dos::FarPointer;
using platform::dos::highByte;
using platform::dos::highLow;
using platform::dos::lowByte;
using platform::dos::Registers;

uint16_t programSegment() {
  uint16_t segment = 0;
  asm("movw %%cs, %0" : "=r"(segment));
  return segment;
}

uint16_t offsetOf(const void* pointer) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer)); }

void write(const char* text, uint16_t length) {
  Registers registers{highLow(0x40, 0), 1, length, offsetOf(text), 0, 0};
  callInterrupt<0x21>(registers);
}

void write(const char* text) {
  uint16_t length = 0;
  while (text[length] != '\0') {
    ++length;
  }
  write(text, length);
}

void writeHex(uint16_t value, int digits) {
  char text[4];
  for (int i = digits - 1; i >= 0; --i) {
    text[i] = "0123456789ABCDEF"[value & 0xF];
    value = static_cast<uint16_t>(value >> 4);
  }
  write(text, static_cast<uint16_t>(digits));
}

void writeDecimal(uint32_t value) {
  char text[10];
  int length = 0;
  do {
    text[9 - length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  write(text + 10 - length, static_cast<uint16_t>(length));
}

[[noreturn]] void finish(uint8_t code) {
  asm volatile("int $0x21" : : "a"(highLow(0x4C, code)) : "memory");
  __builtin_unreachable();
}

void writeTicks() {
  const uint16_t low = platform::dos::farReadWord({0x006C, 0x0040});
  const uint16_t high = platform::dos::farReadWord({0x006E, 0x0040});
  write("ticks ");
  writeDecimal(uint32_t{high} << 16 | low);
  write("\r\n");
}

void writeState() {
  Registers cursor{highLow(0x03, 0), 0, 0, 0, 0, 0};
  callInterrupt<0x10>(cursor);
  write("cursor ");
  writeHex(highByte(cursor.cx), 2);
  write(" ");
  writeHex(lowByte(cursor.cx), 2);
  write(" row ");
  writeDecimal(highByte(cursor.dx) + 1U);
  write(" column ");
  writeDecimal(lowByte(cursor.dx) + 1U);
  write("\r\n");
  constexpr uint8_t Vectors[] = {0x1B, 0x23, 0x24};
  for (const uint8_t vector : Vectors) {
    const FarPointer handler = platform::dos::readVector(vector);
    write("int ");
    writeHex(vector, 2);
    write(" ");
    writeHex(handler.segment, 4);
    write(":");
    writeHex(handler.offset, 4);
    write("\r\n");
  }
  writeTicks();
}

// int 16h AH=05h stores a key in the type-ahead as if it had been typed.
void typeAhead() {
  constexpr uint16_t Keys[] = {0x1C0D, 0x011B, 0x1C0D, 0x1C0D};  // scan code, character
  for (const uint16_t key : Keys) {
    Registers registers{highLow(0x05, 0), 0, key, 0, 0, 0};
    callInterrupt<0x16>(registers);
  }
}

// int 16h AH=00h: waits for a key and takes it.
void waitForKey() {
  Registers registers{highLow(0x00, 0), 0, 0, 0, 0, 0};
  callInterrupt<0x16>(registers);
}

[[noreturn]] void stayResidentWithBreakKey() {
  probePreviousKeyboard = platform::dos::readVector(0x09);
  platform::dos::writeVector(0x09,
                             {offsetOf(reinterpret_cast<const void*>(&probeKeyboardInterrupt)), programSegment()});
  const auto paragraphs = static_cast<uint16_t>((offsetOf(programDataEnd) + 15U) / 16U);
  asm volatile("int $0x21" : : "a"(highLow(0x31, 0)), "d"(paragraphs) : "memory");
  __builtin_unreachable();
}

uint32_t tickCount() {
  return uint32_t{platform::dos::farReadWord({0x006E, 0x0040})} << 16 | platform::dos::farReadWord({0x006C, 0x0040});
}

// The same call as the show's delayMs: CX:DX microseconds, carry set when the BIOS cannot.
void timeBiosWaits() {
  constexpr struct {
    uint32_t micros;
    uint16_t count;
  } Rows[] = {{40000, 250}, {90000, 111}, {500000, 20}};
  for (const auto& row : Rows) {
    const uint32_t start = tickCount();
    uint16_t refused = 0;
    for (uint16_t i = 0; i < row.count; ++i) {
      Registers registers{highLow(0x86, 0),
                          0,
                          static_cast<uint16_t>(row.micros >> 16),
                          static_cast<uint16_t>(row.micros & 0xFFFF),
                          0,
                          0};
      refused = static_cast<uint16_t>(refused + (callInterrupt<0x15>(registers).carry ? 1 : 0));
    }
    write("wait ");
    writeDecimal(row.micros);
    write(" us x ");
    writeDecimal(row.count);
    write(": ticks ");
    writeDecimal(tickCount() - start);
    write(" refused ");
    writeDecimal(refused);
    write("\r\n");
  }
}

// The first word of the command tail (PSP offset 81h), upper-cased, compared with `word`.
bool commandIs(const char* word) {
  const uint16_t segment = programSegment();
  const auto tailLength = lowByte(platform::dos::farReadWord({0x80, segment}));
  uint16_t at = 0x81;
  const auto end = static_cast<uint16_t>(0x81 + tailLength);
  while (at < end && lowByte(platform::dos::farReadWord({at, segment})) == ' ') {
    ++at;
  }
  for (; *word != '\0'; ++word, ++at) {
    uint8_t c = at < end ? lowByte(platform::dos::farReadWord({at, segment})) : 0;
    if (c >= 'a' && c <= 'z') {
      c = static_cast<uint8_t>(c - 'a' + 'A');
    }
    if (c != static_cast<uint8_t>(*word)) {
      return false;
    }
  }
  return at >= end || lowByte(platform::dos::farReadWord({at, segment})) == ' ';
}

}  // namespace

extern "C" [[noreturn]] void comMain() {
  if (commandIs("STATE")) {
    writeState();
  } else if (commandIs("KEYS")) {
    typeAhead();
  } else if (commandIs("BREAKKEY")) {
    stayResidentWithBreakKey();
  } else if (commandIs("WAITKEY")) {
    waitForKey();
  } else if (commandIs("WAITS")) {
    timeBiosWaits();
  } else {
    write("usage: QPROBE STATE|KEYS|BREAKKEY|WAITKEY|WAITS\r\n");
    finish(1);
  }
  finish(0);
}
