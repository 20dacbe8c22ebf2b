// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/palette/palette_fades.h"

#include <cstddef>

#include "platform/pc.h"

namespace quorbel {

// Keeps two copies of the palette: the captured one, which is the target of a fade-in, and the
// working one, which the fades step and write to the DAC entry by entry. capturePalette() has to
// come before the first fade, since it fills both. It also links the exit handler, which compares
// the two copies to decide whether anything needs writing back.
PaletteState paletteState{};

namespace {

// Stops at 0, where a further decrement would wrap the byte to 255.
void lower(uint8_t& component) {
  if (component > 0) {
    --component;
  }
}

void raiseToward(uint8_t& component, uint8_t target) {
  if (component < target) {
    ++component;
  }
}

// The index goes out before every entry: nothing relies on the DAC's own advance.
void writeEntry(size_t index) {
  const DacColor& color = paletteState.workPalette[index];
  platform::portOut(platform::DacWriteIndexPort, static_cast<uint8_t>(index));
  platform::portOut(platform::DacDataPort, color.red);
  platform::portOut(platform::DacDataPort, color.green);
  platform::portOut(platform::DacDataPort, color.blue);
}

void writeWorkPalette() {
  for (size_t i = 0; i < platform::DacRegisterCount; ++i) {
    writeEntry(i);
  }
}

void fadeIn(uint16_t pauseMs) {
  // More steps than fadeOut() takes, so a faded palette comes back in full: a component of 63
  // leaves fadeOut() at 23, is at 63 again after 40 steps and stays there for the last 10.
  for (uint8_t step = 0; step < FadeInSteps; ++step) {
    for (size_t i = 0; i < platform::DacRegisterCount; ++i) {
      DacColor& color = paletteState.workPalette[i];
      const DacColor& target = paletteState.savedPalette[i];
      raiseToward(color.red, target.red);
      raiseToward(color.green, target.green);
      raiseToward(color.blue, target.blue);
      writeEntry(i);
    }
    platform::delayMs(pauseMs);
  }
}

}  // namespace

void capturePalette() {
  for (size_t i = 0; i < platform::DacRegisterCount; ++i) {
    DacColor& color = paletteState.savedPalette[i];
    platform::portOut(platform::DacReadIndexPort, static_cast<uint8_t>(i));
    color.red = platform::portIn(platform::DacDataPort);
    color.green = platform::portIn(platform::DacDataPort);
    color.blue = platform::portIn(platform::DacDataPort);
  }
  paletteState.workPalette = paletteState.savedPalette;
  // Joining twice would save this handler as its own predecessor, and terminate() would then call
  // it without end.
  if (!paletteState.captured) {
    paletteState.captured = true;
    paletteState.previousExitHandler = exitChainHead();
    setExitChainHead(&paletteExitHandler);
  }
}

void paletteExitHandler() {
  setExitChainHead(paletteState.previousExitHandler);
  if (paletteState.workPalette == paletteState.savedPalette) {
    return;  // the normal end: the last fade-in already brought it back
  }
  // writeEntry() sends the working copy, so that copy is reset before the write.
  paletteState.workPalette = paletteState.savedPalette;
  writeWorkPalette();
}

void fadeOut() {
  for (uint8_t step = 0; step < FadeOutSteps; ++step) {
    for (size_t i = 0; i < platform::DacRegisterCount; ++i) {
      DacColor& color = paletteState.workPalette[i];
      lower(color.red);
      lower(color.green);
      lower(color.blue);
      writeEntry(i);
    }
    platform::delayMs(FadeOutStepMs);
  }
}

void fadeInFast() { fadeIn(0); }

void fadeInSlow() { fadeIn(SlowFadeInStepMs); }

}  // namespace quorbel
