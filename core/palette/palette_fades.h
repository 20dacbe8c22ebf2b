// Palette capture and the fades: every change of screen happens behind a dimmed DAC.
#pragma once

#include <array>
#include <cstdint>

namespace quorbel {

struct DacColor {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  friend bool operator==(const DacColor&, const DacColor&) = default;
};

using DacPalette = std::array<DacColor, 256>;

struct PaletteState {
  DacPalette savedPalette;  // the registers as found at start
  DacPalette workPalette;   // what the fades step; the adapter holds exactly this
};
extern PaletteState paletteState;

inline constexpr uint8_t FadeOutSteps = 40;
inline constexpr uint8_t FadeInSteps = 50;
inline constexpr uint16_t FadeOutStepMs = 40;
inline constexpr uint16_t SlowFadeInStepMs = 90;

void capturePalette();
void fadeOut();
void fadeInFast();
void fadeInSlow();

}  // namespace quorbel
