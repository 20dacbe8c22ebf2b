// SPDX-License-Identifier: GPL-2.0-or-later
// quorbel-window: the show in a window, drawn as a VGA draws colour text mode 3.
#include <SDL.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/show/program.h"
#include "core/viewer/text_viewer.h"
#include "frontends/common/command_line.h"
#include "frontends/common/file_failure.h"
#include "frontends/common/program_start.h"
#include "frontends/common/show_options.h"
#include "frontends/window/display_screen.h"
#include "frontends/window/stop_signals.h"
#include "frontends/window/vga_window.h"
#include "frontends/window/window_host.h"
#include "frontends/window/window_options.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/program_runner.h"
#include "platform/pc.h"

namespace {

constexpr frontend::FrontEndDescription Description{
    .program = "quorbel-window",
    .summary = "Plays the Quorbel announcement show in a window, drawn as a VGA draws 80x25 text.",
    .needs =
        "The window: a display (X11 or Wayland; without one it says so and exits with\n"
        "1). It can be resized; F11 or Alt-Enter switch to full screen and back.\n"
        "Closing it ends the show at once, as a signal does. At the end, and after a\n"
        "failure, it keeps the last screen until a key is pressed or it is closed.\n"
        "A failure report goes to standard output, and on the window's screen too\n"
        "unless standard output is redirected to a file or a pipe.\n",
    .cannotStart = "no display to open a window on, or the window could not be opened"};

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// The display servers to try, from the environment; empty when there is none. Left to
// itself SDL would fall back to drivers that show nothing, and the show would play unseen.
std::string displayDrivers() {
  std::string drivers;
  if (isSet("DISPLAY")) {
    drivers = "x11";
  }
  if (isSet("WAYLAND_DISPLAY")) {
    drivers += drivers.empty() ? "wayland" : ",wayland";
  }
  return drivers;
}

}  // namespace

int main(int argc, char** argv) {
  frontend::ShowOptions options;
  window::WindowOptions windowOptions;
  frontend::CommandLine commandLine;
  frontend::addShowOptions(commandLine, options);
  window::addWindowOptions(commandLine, windowOptions);
  if (const auto exitCode = frontend::takeStart(commandLine, options, Description, argc, argv)) {
    return *exitCode;
  }
  // A reader of standard output that went away costs the report, not the exit code.
  std::signal(SIGPIPE, SIG_IGN);

  platform::EmulatedPc pc;
  if (const auto exitCode = frontend::useTextFile(pc, options, quorbel::TextFileName, Description.program)) {
    return *exitCode;
  }

  // From here on the show's end by a signal is a break, whatever the display server does.
  window::watchStopSignals(platform::BreakExitCode);

  // An explicit SDL_VIDEODRIVER is the user's choice, and may need no display server.
  if (!isSet("SDL_VIDEODRIVER")) {
    const std::string drivers = displayDrivers();
    if (drivers.empty()) {
      std::fputs("quorbel-window: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)\n", stderr);
      return 1;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  // SDL's X11 driver lists the displays of every X screen, screen 0's first unless the
  // default screen has a primary output, and opens on the first: DISPLAY=:0.1 would open on
  // screen 0. Without XRandR it knows one display, the default screen, DISPLAY's (SDL 2.26,
  // src/video/x11/SDL_x11modes.c). A variable SDL_VIDEO_X11_XRANDR outranks this hint.
  if (const char* display = std::getenv("DISPLAY"); display != nullptr && window::screenOfDisplay(display) != 0) {
    SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
  }
  window::VgaWindow vgaWindow;
  std::string error;
  if (!vgaWindow.open(windowOptions.aspect, windowOptions.scale, error)) {
    std::fprintf(stderr, "quorbel-window: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  const window::VgaWindow::Opening& opening = vgaWindow.opening();
  if (windowOptions.scale > static_cast<unsigned>(opening.scale)) {
    std::fprintf(stderr,
                 "quorbel-window: --scale=%u does not fit: the display's work area leaves %dx%d inside the "
                 "window's frame; opened at %d\n",
                 windowOptions.scale, opening.roomWidth, opening.roomHeight, opening.scale);
  }
  window::WindowHost host(vgaWindow, window::reportOutputOf(STDOUT_FILENO));
  pc.setHost(&host);
  const platform::ProgramOutcome outcome = platform::runProgram(pc, &quorbel::programEntry);
  host.finish(pc, outcome);
  frontend::reportFileFailure(Description.program, pc.dos(), outcome);
  return outcome.exitCode;
}
