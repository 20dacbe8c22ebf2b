// SPDX-License-Identifier: GPL-2.0-or-later
// The VGA's 16 text colours in a terminal's colour forms: the 16 indexed SGR colours and
// xterm's 256-colour cube and grey ramp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/emulated/frame.h"

namespace terminal {

// The VGA orders its colours blue, green, red by bit; SGR orders them red, green, blue.
// So VGA 1 (blue) is SGR slot 4, VGA 6 (brown) is slot 3 (yellow); bit 3 (bright) is kept.
constexpr uint8_t sgrSlotForVgaColour(uint8_t colour) {
  return static_cast<uint8_t>((colour & 0x08) | (colour & 0x02) | ((colour & 0x01) << 2) | ((colour & 0x04) >> 2));
}

// The 16 text colours as a fresh mode 3 shows them: the adapter's default DAC.
inline constexpr std::array<platform::Rgb8, 16> VgaTextColours = [] {
  std::array<platform::Rgb8, 16> colours{};
  for (std::size_t colour = 0; colour < colours.size(); ++colour) {
    const platform::DacRegister reg =
        platform::VgaAdapter::defaultDacRegister(platform::VgaAdapter::dacIndexForColour(static_cast<uint8_t>(colour)));
    colours[colour] = {platform::dacTo8Bit(reg.red), platform::dacTo8Bit(reg.green), platform::dacTo8Bit(reg.blue)};
  }
  return colours;
}();

// The SGR slot (0-15) whose VGA colour is nearest to `colour`: exact for the 16 text
// colours, and a fade's in-between shades step through the nearest of them.
uint8_t nearestSgrSlot(const platform::Rgb8& colour);

// The nearest entry of xterm's 6x6x6 cube (16-231) or grey ramp (232-255). Slots 0-15 are
// left out: each terminal colours them its own way.
uint8_t nearestXterm256(const platform::Rgb8& colour);
// The colour xterm shows for an entry 16-255.
platform::Rgb8 xterm256Colour(uint8_t index);

}  // namespace terminal
