// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/render/four_by_three.h"

#include <algorithm>

namespace render {

namespace {

// Stretches a picture to FourByThreeHeight rows, keeping its width. Each output row mixes the
// source rows at its top and bottom edges, with weights rounded to quarters. Two rows cover it
// only while the source is no taller than the output.
constexpr size_t Quarters = 4;

// Adding half the divisor rounds to nearest: 255 over 0 at one quarter gives 257 / 4 = 64.
// `upperQuarters` must not exceed 4, or the unsigned subtraction wraps.
uint8_t mix(uint8_t upper, uint8_t lower, size_t upperQuarters) {
  return static_cast<uint8_t>((upper * upperQuarters + lower * (Quarters - upperQuarters) + Quarters / 2) / Quarters);
}

}  // namespace

Raster asFourByThree(const Raster& screen) {
  const size_t sourceHeight = screen.height;
  const size_t width = screen.width;
  Raster out{width, FourByThreeHeight, std::vector<platform::Rgb8>(width * FourByThreeHeight)};
  // In units of 1/(sourceHeight * outHeight) of the picture's height: output row y spans
  // [y * sourceHeight, (y + 1) * sourceHeight), source row r spans [r * outHeight, (r + 1) * outHeight).
  for (size_t y = 0; y < FourByThreeHeight; ++y) {
    const size_t top = y * sourceHeight;
    const size_t bottom = top + sourceHeight;
    const size_t upperRow = top / FourByThreeHeight;
    const size_t lowerRow = std::min((bottom - 1) / FourByThreeHeight, sourceHeight - 1);
    const size_t upperOverlap = std::min(bottom, (upperRow + 1) * FourByThreeHeight) - top;
    // With 400 rows made 540, output row 1 spans 400 to 800 and source row 0 ends at 540: the
    // overlap of 140 gives (560 + 200) / 400 = 1 quarter, leaving three for row 1.
    const size_t upperQuarters = (upperOverlap * Quarters + sourceHeight / 2) / sourceHeight;
    for (size_t x = 0; x < width; ++x) {
      const platform::Rgb8& upper = screen.at(x, upperRow);
      const platform::Rgb8& lower = screen.at(x, lowerRow);
      out.pixels[y * width + x] = {mix(upper.red, lower.red, upperQuarters),
                                   mix(upper.green, lower.green, upperQuarters),
                                   mix(upper.blue, lower.blue, upperQuarters)};
    }
  }
  return out;
}

}  // namespace render
