// SPDX-License-Identifier: GPL-2.0-or-later
// The X screen a DISPLAY names: "[host]:display[.screen]", as Xlib reads it (XOpenDisplay(3):
// the screen number after the display number; without one, screen 0).
#pragma once

#include <string_view>

namespace window {

// The screen number of `display` ("host:0.1" is screen 1); 0 where it names none, or is
// no display name Xlib would connect to.
int screenOfDisplay(std::string_view display);

}  // namespace window
