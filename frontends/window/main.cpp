// quorbel-window: the show in a window, drawn as a VGA draws colour text mode 3.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/show/program.h"
#include "frontends/window/vga_window.h"
#include "frontends/window/window_host.h"
#include "frontends/window/window_options.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/program_runner.h"

namespace {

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
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const window::WindowOptions options = window::parseWindowOptions(arguments);
  switch (options.action) {
    case window::WindowOptions::Action::Help:
      std::fputs(window::windowUsage().c_str(), stdout);
      return 0;
    case window::WindowOptions::Action::Version:
      std::printf("quorbel-window %s\n", QUORBEL_VERSION);
      return 0;
    case window::WindowOptions::Action::Fail:
      std::fprintf(stderr, "quorbel-window: %s (see --help)\n", options.error.c_str());
      return 64;  // EX_USAGE
    case window::WindowOptions::Action::Play:
      break;
  }
  // An explicit SDL_VIDEODRIVER is the user's choice, and may need no display server.
  if (!isSet("SDL_VIDEODRIVER")) {
    const std::string drivers = displayDrivers();
    if (drivers.empty()) {
      std::fputs("quorbel-window: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)\n", stderr);
      return 1;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  window::VgaWindow vgaWindow;
  std::string error;
  if (!vgaWindow.open(options.aspect, options.scale, error)) {
    std::fprintf(stderr, "quorbel-window: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  window::WindowHost host(vgaWindow);
  platform::EmulatedPc pc(&host);
  const platform::ProgramOutcome outcome = platform::runProgram(pc, &quorbel::programEntry);
  host.finish(pc, outcome);
  return outcome.exitCode;
}
