// SPDX-License-Identifier: GPL-2.0-or-later
// The 4:3 picture of the screen: 720x540, every screen row spread over 1.35 rows of it, so
// that all rows of text keep the same height, and no colours beyond quarter mixes of two.
#include "frontends/raster/four_by_three.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <tuple>

namespace {

using platform::Rgb8;

raster::Raster blackScreen() {
  return {raster::ScreenWidth, raster::ScreenHeight, std::vector<Rgb8>(raster::ScreenPixels, Rgb8{0, 0, 0})};
}

// One white screen row: how much white the 4:3 picture shows of it, in quarters of a row.
int whiteQuartersOfRow(size_t row) {
  raster::Raster screen = blackScreen();
  for (size_t x = 0; x < screen.width; ++x) {
    screen.pixels[row * screen.width + x] = {255, 255, 255};
  }
  const raster::Raster shown = raster::asFourByThree(screen);
  int quarters = 0;
  for (size_t y = 0; y < shown.height; ++y) {
    quarters += (shown.at(0, y).red * 4 + 127) / 255;
  }
  return quarters;
}

TEST(FourByThree, IsAsWideAsTheScreenAndThreeQuartersAsTall) {
  const raster::Raster shown = raster::asFourByThree(blackScreen());
  EXPECT_EQ(shown.width, 720u);
  EXPECT_EQ(shown.height, 540u);
}

// 1.35 rows each, to the nearest quarter: five or six quarters, never a row lost or doubled.
TEST(FourByThree, GivesEveryScreenRowItsShareOfTheHeight) {
  int total = 0;
  for (size_t row = 0; row < raster::ScreenHeight; ++row) {
    const int quarters = whiteQuartersOfRow(row);
    EXPECT_TRUE(quarters == 5 || quarters == 6) << "row " << row << ": " << quarters << " quarters";
    total += quarters;
  }
  constexpr int PictureQuarters = 540 * 4;
  EXPECT_LE(std::abs(total - PictureQuarters), 200) << "the rows add up to the picture's height";
}

TEST(FourByThree, MixesOnlyTheColoursOfNeighbouringRowsInQuarters) {
  raster::Raster screen = blackScreen();
  for (size_t y = 0; y < screen.height; ++y) {
    const Rgb8 colour = y % 2 == 0 ? Rgb8{0, 0, 170} : Rgb8{255, 255, 85};
    for (size_t x = 0; x < screen.width; ++x) {
      screen.pixels[y * screen.width + x] = colour;
    }
  }
  std::set<std::tuple<int, int, int>> colours;
  for (const Rgb8& pixel : raster::asFourByThree(screen).pixels) {
    colours.insert({pixel.red, pixel.green, pixel.blue});
  }
  EXPECT_LE(colours.size(), 5u) << "two colours and their three quarter mixes";
}

}  // namespace
