// SPDX-License-Identifier: GPL-2.0-or-later
// The X screen named in DISPLAY, which the window opens on.
#include "frontends/window/display_screen.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(DisplayScreen, IsTheNumberAfterTheDisplayNumberAndOtherwiseZero) {
  struct Case {
    std::string_view display;
    int screen;
  };
  for (const Case& c : {
           Case{":0", 0},
           Case{":0.0", 0},
           Case{":0.1", 1},
           Case{":12.3", 3},
           Case{"localhost:10.2", 2},
           Case{"host.example.org:0.1", 1},  // the host's dots are no screen
           Case{"host.example.org:0", 0},
           Case{"unix/:1.2", 2},
           Case{"[::1]:0.1", 1},
           Case{"::1:0.1", 1},
           Case{"", 0},
           Case{"nothing", 0},
           Case{":", 0},
           Case{":.1", 0},  // no display number
           Case{":0.", 0},
           Case{":0.x", 0},
           Case{":0.1x", 0},
           Case{":0.-1", 0},
           Case{":0.99999999999", 0},
       }) {
    EXPECT_EQ(window::screenOfDisplay(c.display), c.screen) << "DISPLAY=" << c.display;
  }
}

}  // namespace
