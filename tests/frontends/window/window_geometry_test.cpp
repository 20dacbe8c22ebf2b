// SPDX-License-Identifier: GPL-2.0-or-later
// The window's scaling rules: the size it opens at and where the picture goes when it is
// resized.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "frontends/window/picture_geometry.h"

namespace {

using window::Aspect;
using window::PictureRect;

TEST(WindowGeometry, OpensAtTheRequestedWholeMultipleAsFarAsTheDisplayHoldsIt) {
  struct Case {
    Aspect aspect;
    unsigned requested;
    int usableWidth;
    int usableHeight;
    int expected;
  };
  for (const Case& c : {
           Case{Aspect::Square, 0, 1920, 1050, 2},       // largest that fits: 1440x800
           Case{Aspect::FourByThree, 0, 1920, 1050, 1},  // 1440x1080 would not fit
           Case{Aspect::FourByThree, 0, 2560, 1400, 2},
           Case{Aspect::Square, 1, 1920, 1050, 1},
           Case{Aspect::Square, 5, 1920, 1050, 2},  // asked for more than fits
           Case{Aspect::Square, 0, 640, 480, 1},    // a display smaller than the screen
           Case{Aspect::Square, 3, 640, 480, 1},
           Case{Aspect::Square, 40, 100'000, 100'000, static_cast<int>(window::MaxScale)},
       }) {
    EXPECT_EQ(window::openingScale(c.aspect, c.requested, c.usableWidth, c.usableHeight), c.expected)
        << "requested " << c.requested << " on " << c.usableWidth << "x" << c.usableHeight;
  }
}

TEST(WindowGeometry, PutsThePictureInTheMiddleOfTheWindow) {
  struct Case {
    Aspect aspect;
    int width;
    int height;
    PictureRect expected;
  };
  for (const Case& c : {
           Case{Aspect::Square, 720, 400, {0, 0, 720, 400}},
           Case{Aspect::Square, 1600, 1200, {80, 200, 1440, 800}},   // whole multiples only
           Case{Aspect::Square, 2159, 1199, {359, 199, 1440, 800}},  // one pixel short of 3
           Case{Aspect::Square, 360, 400, {0, 100, 360, 200}},       // smaller than the screen: shrunk
           Case{Aspect::FourByThree, 720, 540, {0, 0, 720, 540}},
           Case{Aspect::FourByThree, 1920, 1080, {240, 0, 1440, 1080}},
           Case{Aspect::FourByThree, 800, 1000, {0, 200, 800, 600}},
       }) {
    EXPECT_EQ(window::pictureRect(c.aspect, c.width, c.height), c.expected) << c.width << "x" << c.height;
  }
}

}  // namespace
