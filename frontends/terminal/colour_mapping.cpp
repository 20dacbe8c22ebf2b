// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/terminal/colour_mapping.h"

#include <cstdlib>

namespace terminal {

namespace {

// The levels are unevenly spaced, 95 for the first step and 40 for the others, so the nearest one
// is searched for, not computed by division.
constexpr std::array<uint8_t, 6> CubeLevels{0, 95, 135, 175, 215, 255};
constexpr uint8_t CubeStart = 16;
constexpr uint8_t GreyStart = 232;
constexpr int GreySteps = 24;

// The squared distance serves for comparing and needs no root; its maximum, 3 * 255 * 255 =
// 195075, fits an int.
int distance(const platform::Rgb8& a, const platform::Rgb8& b) {
  const int red = a.red - b.red;
  const int green = a.green - b.green;
  const int blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

// The cube is separable: the nearest entry takes the nearest level on each axis.
uint8_t nearestCubeLevel(uint8_t value) {
  size_t best = 0;
  for (size_t level = 1; level < CubeLevels.size(); ++level) {
    // A tie keeps the lower level: 115 lies 20 from both 95 and 135 and gets 95.
    if (std::abs(value - CubeLevels[level]) < std::abs(value - CubeLevels[best])) {
      best = level;
    }
  }
  return static_cast<uint8_t>(best);
}

}  // namespace

uint8_t nearestSgrSlot(const platform::Rgb8& colour) {
  size_t best = 0;
  for (size_t vga = 1; vga < VgaTextColours.size(); ++vga) {
    if (distance(colour, VgaTextColours[vga]) < distance(colour, VgaTextColours[best])) {
      best = vga;
    }
  }
  // The search runs in VGA order, so the result is translated: blue, VGA 1, returns slot 4.
  return sgrSlotForVgaColour(static_cast<uint8_t>(best));
}

platform::Rgb8 xterm256Colour(uint8_t index) {
  if (index >= GreyStart) {
    const auto grey = static_cast<uint8_t>(8 + 10 * (index - GreyStart));
    return {grey, grey, grey};
  }
  // Needs an index of at least 16, or the subscripts go negative. Entry 208 gives 192, which
  // splits into levels 5, 2 and 0: 255, 135, 0.
  const int cube = index - CubeStart;
  return {CubeLevels[static_cast<size_t>(cube / 36)], CubeLevels[static_cast<size_t>(cube / 6 % 6)],
          CubeLevels[static_cast<size_t>(cube % 6)]};
}

uint8_t nearestXterm256(const platform::Rgb8& colour) {
  const auto cube = static_cast<uint8_t>(CubeStart + 36 * nearestCubeLevel(colour.red) +
                                         6 * nearestCubeLevel(colour.green) + nearestCubeLevel(colour.blue));
  uint8_t best = cube;
  for (int step = 0; step < GreySteps; ++step) {
    const auto grey = static_cast<uint8_t>(GreyStart + step);
    // A grey must be strictly nearer than the cube's entry: for 128, 128, 128 the cube offers 135
    // each, and grey 244 matches exactly.
    if (distance(colour, xterm256Colour(grey)) < distance(colour, xterm256Colour(best))) {
      best = grey;
    }
  }
  return static_cast<uint8_t>(best);
}

}  // namespace terminal
