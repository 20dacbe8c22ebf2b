// SPDX-License-Identifier: GPL-2.0-or-later
// delayMs on the real machine.
//
// The BIOS tick (18.2 Hz) is far too coarse for the fades' 40 ms and 90 ms steps, so the
// pause is the AT BIOS's own wait, int 15h AH=86h: it counts the real-time clock's periodic
// interrupt (1024 Hz, 976.6 us apart), so a pause is exact to under a millisecond, and the
// BIOS idles the processor while it waits instead of spinning on a timer port. Every 386
// has an AT BIOS, and DOSBox provides the service too. Should it refuse (a wait already
// running, a BIOS without it), the pause falls back to the BIOS tick: coarse, but the
// show still plays.
#include "platform/dos/real_mode.h"
#include "platform/dos/service_numbers.h"
#include "platform/pc.h"

namespace platform {
namespace {

constexpr dos::FarPointer BiosTickCount{0x006C, 0x0040};
constexpr uint32_t MicrosPerTick = 54925;

// int 15h AH=86h: waits CX:DX microseconds; carry set when the BIOS cannot.
bool biosWait(uint32_t micros) {
  dos::Registers registers{dos::highLow(dos::system_services::Wait, 0), 0, static_cast<uint16_t>(micros >> 16),
                           static_cast<uint16_t>(micros & 0xFFFF),      0, 0};
  return !dos::callInterrupt<dos::vector::System>(registers).carry;
}

void tickWait(uint32_t micros) {
  auto ticks = static_cast<uint16_t>((micros + MicrosPerTick - 1) / MicrosPerTick);
  uint16_t last = dos::farReadWord(BiosTickCount);
  while (ticks > 0) {
    dos::waitForInterrupt();
    const uint16_t now = dos::farReadWord(BiosTickCount);
    if (now != last) {
      last = now;
      --ticks;
    }
  }
}

}  // namespace

void delayMs(uint16_t milliseconds) {
  if (milliseconds == 0) {
    return;
  }
  const uint32_t micros = uint32_t{milliseconds} * 1000;
  if (!biosWait(micros)) {
    tickWait(micros);
  }
}

}  // namespace platform
