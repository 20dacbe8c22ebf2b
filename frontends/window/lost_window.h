// SPDX-License-Identifier: GPL-2.0-or-later
// A window destroyed from outside (a window manager's kill, `xdotool windowclose`): SDL
// sends no event for it, and at SDL's next call on the window Xlib's default error handler
// ends the process with exit code 1 ("BadWindow"). On X the window's DestroyNotify is
// watched for, and once the window is gone the errors about it are taken as its end.
// Elsewhere (Wayland, no X11 at build time) nothing is watched.
#pragma once

#include <SDL.h>

namespace window {

// From when `window` is shown until the process ends.
void watchForLostWindow(SDL_Window* window);
// Takes in `event`: the watched window is lost once it tells of its destruction.
void noticeLostWindow(const SDL_Event& event);
bool windowLost();

}  // namespace window
