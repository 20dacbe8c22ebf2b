// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/dos/dosbox_screens.h"

#include <cstdlib>
#include <set>
#include <sstream>

#include "frontends/raster/screen_raster.h"
#include "tests/support/processes.h"

namespace dosbox {

namespace {

// DOSBox's window has 16 bits per pixel (5-6-5), so a channel may show up to 7 below the
// 8-bit value of its 6-bit DAC value; the 16 text colours lie 85 or more apart.
constexpr int ChannelTolerance = 8;

// Glyphs of DOSBox's VGA font that differ from our 8x16 font; their cells are compared by
// colour only. Measured on the show's screens: the hyphen and the zero.
const std::set<uint8_t> GlyphsDrawnDifferently{'-', '0'};

bool sameColour(platform::Rgb8 expected, platform::Rgb8 seen) {
  const auto close = [](uint8_t a, uint8_t b) { return std::abs(int{a} - int{b}) < ChannelTolerance; };
  return close(expected.red, seen.red) && close(expected.green, seen.green) && close(expected.blue, seen.blue);
}

}  // namespace

// Empty when DOSBox shows the frame as our renderer draws it: the same colour in every pixel,
// except in cells of glyphs the two fonts draw differently, which show only their cell's
// foreground and background. Otherwise the first cells that differ.
std::string screenDifference(const platform::Frame& frame, const Screenshot& seen) {
  const raster::Raster expected = raster::rasterizeFrame(frame);
  std::ostringstream differences;
  int differing = 0;
  for (uint8_t row = 0; row < platform::TextRows; ++row) {
    for (uint8_t column = 0; column < platform::TextColumns; ++column) {
      const uint8_t character = frame.character(column, row);
      const platform::Frame::CellColours colours = frame.cellColours(column, row);
      const bool byColourOnly = GlyphsDrawnDifferently.contains(character);
      bool cellDiffers = false;
      for (size_t y = row * raster::CellHeight; y < (row + 1u) * raster::CellHeight && !cellDiffers; ++y) {
        for (size_t x = column * raster::CellWidth; x < (column + 1u) * raster::CellWidth; ++x) {
          const platform::Rgb8 pixel = seen[y * raster::ScreenWidth + x];
          const bool fits = byColourOnly
                                ? sameColour(colours.foreground, pixel) || sameColour(colours.background, pixel)
                                : sameColour(expected.at(x, y), pixel);
          if (!fits) {
            cellDiffers = true;
            break;
          }
        }
      }
      if (cellDiffers && ++differing <= 8) {
        differences << " (" << column + 1 << "," << row + 1 << ") character " << int{character};
      }
    }
  }
  return differing == 0 ? "" : std::to_string(differing) + " cells differ:" + differences.str();
}

std::string waitForScreen(const Session& session, const std::vector<platform::Frame>& frames) {
  std::string difference = "no screenshot of the DOSBox window";
  testing_support::waitUntil(
      [&] {
        if (const auto shot = session.screenshot()) {
          for (const platform::Frame& frame : frames) {
            difference = screenDifference(frame, *shot);
            if (difference.empty()) {
              return true;
            }
          }
        }
        return false;
      },
      std::chrono::seconds(60));
  if (difference.empty() || difference.find("no screenshot") == std::string::npos) {
    return difference;
  }
  return difference + "\n" + session.log();
}

}  // namespace dosbox
