// SPDX-License-Identifier: GPL-2.0-or-later
// An X server of the test's own (Xvfb on a free display number), and an Xlib client of it
// that finds a program's window, reads its pixels, and asks it to close as a window
// manager's close button does.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "spawned_program.h"
#include "window_pixels.h"

namespace e2e {

class VirtualDisplay {
 public:
  struct ScreenSize {
    int width;
    int height;
  };
  // Starts Xvfb with one screen of `width` x `height` in 24-bit colour and connects to it.
  VirtualDisplay(int width = 1280, int height = 1024);
  // The same with a screen of each size, screen 0 first (DISPLAY=:N.1 names the second).
  explicit VirtualDisplay(const std::vector<ScreenSize>& screens);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", for DISPLAY.
  const std::string& name() const { return name_; }

  // Starts a window manager (openbox) on the display and waits until it manages windows:
  // full screen is a window manager's service on X.
  void startWindowManager();

  // The mapped top-level window titled `title` on `screen`, once there is one (polled up
  // to `limit`).
  std::optional<unsigned long> waitForWindow(const std::string& title,
                                             std::chrono::milliseconds limit = std::chrono::seconds(30),
                                             int screen = 0);
  // Its inner size and pixels, or nothing once it is gone.
  std::optional<WindowPixels> capture(unsigned long window);
  // Sends WM_DELETE_WINDOW, as a window manager does when the user closes the window.
  void requestClose(unsigned long window);
  // Destroys the window from outside, as a crashed compositor or `xdotool windowclose` does.
  void destroy(unsigned long window);
  // Stops the X server (SIGSTOP), as a stalled link to it looks to its clients, and lets it
  // go on again. While it is frozen nothing else of this display may be called: its
  // answers would never come. It is thawed before it is taken down.
  void freeze();
  void thaw();

 private:
  struct Connection;

  // The viewable window titled `title` among the descendants of `parent`, `depth` levels down.
  std::optional<unsigned long> findWindow(unsigned long parent, const std::string& title, int depth);

  std::unique_ptr<SpawnedProgram> server_;
  std::unique_ptr<SpawnedProgram> windowManager_;
  std::string name_;
  std::unique_ptr<Connection> connection_;
  bool frozen_ = false;
};

}  // namespace e2e
