// SPDX-License-Identifier: GPL-2.0-or-later
// Palette capture and the fades: every change of screen happens behind a dimmed DAC.
// From the capture on, the module is in the exit-handler chain: whenever the program ends,
// even in the middle of a fade, the screen is left in the colours it was found in.
#pragma once

#include <array>
#include <cstdint>

#include "core/termination/termination.h"
#include "platform/text_mode.h"

namespace quorbel {

struct DacColor {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  friend bool operator==(const DacColor&, const DacColor&) = default;
};

using DacPalette = std::array<DacColor, platform::DacRegisterCount>;

struct PaletteState {
  DacPalette savedPalette;  // the registers as found at start
  DacPalette workPalette;   // what the fades step; the adapter holds exactly this
  bool captured;
  ExitHandler previousExitHandler;
};
extern PaletteState paletteState;

inline constexpr uint8_t FadeOutSteps = 40;
inline constexpr uint8_t FadeInSteps = 50;
inline constexpr uint16_t FadeOutStepMs = 40;
inline constexpr uint16_t SlowFadeInStepMs = 90;

// Reads every DAC register and, the first time, joins the exit-handler chain.
void capturePalette();
// Puts its predecessor back at the head of the chain, then writes the captured palette
// back unless the adapter already shows it.
void paletteExitHandler();
void fadeOut();
void fadeInFast();
void fadeInSlow();

}  // namespace quorbel
