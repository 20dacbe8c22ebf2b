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
using window::PictureSize;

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

// The room is the display's usable area less the frame: 1920x1080 less a 30-pixel title
// bar is 1920x1050.
TEST(WindowGeometry, OpensAtTheLargestSizeThatFitsTheRoomOnEachScreenInEachAspect) {
  struct Case {
    const char* screen;
    Aspect aspect;
    unsigned requested;
    int roomWidth;
    int roomHeight;
    PictureSize expected;
  };
  for (const Case& c : {
           Case{"1920x1080, framed", Aspect::FourByThree, 0, 1920, 1050, {1400, 1050}},
           Case{"1920x1080, framed", Aspect::Square, 0, 1920, 1050, {1440, 800}},
           Case{"1920x1080, bare", Aspect::FourByThree, 0, 1920, 1080, {1440, 1080}},
           Case{"1280x1024, framed", Aspect::FourByThree, 0, 1280, 994, {1280, 960}},  // the width binds
           Case{"1280x1024, framed", Aspect::Square, 0, 1280, 994, {720, 400}},
           Case{"2560x1440 with a panel", Aspect::FourByThree, 0, 2560, 1370, {1824, 1368}},
           Case{"2560x1440 with a panel", Aspect::Square, 0, 2560, 1370, {2160, 1200}},
           Case{"3840x2160", Aspect::FourByThree, 0, 3840, 2130, {2840, 2130}},
           Case{"3840x2160", Aspect::Square, 0, 3840, 2130, {3600, 2000}},
           Case{"an odd room", Aspect::FourByThree, 0, 1001, 1001, {1000, 750}},  // exactly 4:3
           // Smaller than the picture: 4:3 shrinks to fit, square pixels stay whole.
           Case{"640x480", Aspect::FourByThree, 0, 640, 450, {600, 450}},
           Case{"640x480", Aspect::Square, 0, 640, 450, {720, 400}},
           Case{"a tiny room", Aspect::FourByThree, 0, 10, 10, {180, 135}},  // the least window
           Case{"huge", Aspect::FourByThree, 0, 100'000, 100'000, {720 * 16, 540 * 16}},
           // A requested scale is a whole multiple, capped to what fits.
           Case{"1920x1080, framed", Aspect::FourByThree, 1, 1920, 1050, {720, 540}},
           Case{"1920x1080, framed", Aspect::FourByThree, 2, 1920, 1050, {720, 540}},
           Case{"2560x1440 with a panel", Aspect::FourByThree, 2, 2560, 1370, {1440, 1080}},
           Case{"1920x1080, framed", Aspect::Square, 3, 1920, 1050, {1440, 800}},
       }) {
    const PictureSize size = window::openingSize(c.aspect, c.requested, c.roomWidth, c.roomHeight);
    EXPECT_EQ(size, c.expected) << c.screen << (c.aspect == Aspect::Square ? ", square" : ", 4:3")
                                << ", --scale=" << c.requested << ": " << size.width << "x" << size.height;
    EXPECT_EQ(size.width * 3 == size.height * 4, c.aspect == Aspect::FourByThree) << c.screen;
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
