// SPDX-License-Identifier: GPL-2.0-or-later
// The VGA as the show reaches it: the palette ports, the colour text buffer at B800h:0000
// and the BIOS's cursor-shape services (int 10h AH=01h and AH=03h).
#include "platform/dos/real_mode.h"
#include "platform/dos/service_numbers.h"
#include "platform/dos/text_screen.h"
#include "platform/pc.h"

namespace platform {

void portOut(uint16_t port, uint8_t value) { dos::outByte(port, value); }

uint8_t portIn(uint16_t port) { return dos::inByte(port); }

void copyToColourTextBuffer(const uint8_t* source, uint16_t length) {
  dos::farCopyIn({0, dos::ColourTextSegment}, source, length < TextBufferBytes ? length : TextBufferBytes);
}

void videoSetCursorShape(uint8_t start, uint8_t end) {
  dos::Registers registers{dos::highLow(dos::video::SetCursorShape, 0), 0, dos::highLow(start, end), 0, 0, 0};
  dos::callInterrupt<dos::vector::Video>(registers);
}

CursorInfo videoReadCursor() {
  dos::Registers registers{dos::highLow(dos::video::ReadCursor, 0), dos::highLow(dos::ActivePage, 0), 0, 0, 0, 0};
  dos::callInterrupt<dos::vector::Video>(registers);
  return {dos::highByte(registers.cx), dos::lowByte(registers.cx), dos::lowByte(registers.dx),
          dos::highByte(registers.dx)};
}

}  // namespace platform
