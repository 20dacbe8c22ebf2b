// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/window/lost_window.h"

#include <csignal>

#ifdef QUORBEL_WINDOW_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace window {

namespace {

volatile sig_atomic_t lost = 0;

#ifdef QUORBEL_WINDOW_X11
::Window watched = 0;
XErrorHandler previousHandler = nullptr;

int onXError(Display* display, XErrorEvent* error) {
  // Once the window is gone every draw on it fails, and so does its destruction at the
  // end; a window destroyed before its DestroyNotify came in shows first as one of these.
  if (lost != 0 || error->error_code == BadWindow || error->error_code == BadDrawable) {
    lost = 1;
    return 0;
  }
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}
#endif

}  // namespace

void watchForLostWindow(SDL_Window* window) {
#ifdef QUORBEL_WINDOW_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  watched = info.info.x11.window;
  (void)SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  previousHandler = XSetErrorHandler(&onXError);
#else
  (void)window;
#endif
}

void noticeLostWindow(const SDL_Event& event) {
#ifdef QUORBEL_WINDOW_X11
  if (event.type == SDL_SYSWMEVENT && event.syswm.msg->subsystem == SDL_SYSWM_X11) {
    const XEvent& xEvent = event.syswm.msg->msg.x11.event;
    if (xEvent.type == DestroyNotify && xEvent.xdestroywindow.window == watched) {
      lost = 1;
    }
  }
#else
  (void)event;
#endif
}

bool windowLost() { return lost != 0; }

}  // namespace window
