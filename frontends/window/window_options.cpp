#include "frontends/window/window_options.h"

#include <charconv>

namespace window {

namespace {

WindowOptions failure(std::string error) {
  WindowOptions options;
  options.action = WindowOptions::Action::Fail;
  options.error = std::move(error);
  return options;
}

bool parseScale(std::string_view text, unsigned& scale) {
  const char* end = text.data() + text.size();
  const auto [rest, problem] = std::from_chars(text.data(), end, scale);
  return problem == std::errc{} && rest == end && scale >= 1 && scale <= MaxScale;
}

}  // namespace

WindowOptions parseWindowOptions(const std::vector<std::string_view>& arguments) {
  WindowOptions options;
  for (const std::string_view argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      options.action = WindowOptions::Action::Help;
      return options;
    }
    if (argument == "--version") {
      options.action = WindowOptions::Action::Version;
      return options;
    }
    if (argument.starts_with("--scale=")) {
      if (!parseScale(argument.substr(8), options.scale)) {
        return failure("--scale takes a whole number from 1 to " + std::to_string(MaxScale));
      }
    } else if (argument == "--aspect=4:3") {
      options.aspect = Aspect::FourByThree;
    } else if (argument == "--aspect=square") {
      options.aspect = Aspect::Square;
    } else if (argument.starts_with("--aspect=")) {
      return failure("--aspect takes 4:3 or square");
    } else {
      return failure("unknown argument '" + std::string(argument) + "'");
    }
  }
  return options;
}

std::string windowUsage() {
  return "usage: quorbel-window [--scale=N] [--aspect=4:3|square]\n"
         "Plays the Quorbel show in a window, drawn as a VGA draws 80x25 colour text.\n"
         "Its text page shows Quorbel.dat from the current directory.\n"
         "  --scale=N        open at N times the picture, 1 to 16, as far as the display\n"
         "                   holds it (default: the largest whole multiple that fits)\n"
         "  --aspect=4:3     the picture a VGA monitor showed: 720x400 stretched to 4:3 (default)\n"
         "  --aspect=square  square pixels, each screen pixel a whole block of window pixels\n"
         "  --help, --version\n"
         "Keys: any key passes a picture; Up, Down, PgUp and PgDn page the text, Esc goes on.\n"
         "F11 or Alt-Enter: full screen. Ctrl-C, Ctrl-Break or closing the window ends the show.\n"
         "Exit codes: 0 at the end, 255 after a break, the DOS error number when Quorbel.dat\n"
         "cannot be read, 1 without a display, 64 for a wrong option.\n";
}

}  // namespace window
