// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/window/display_screen.h"

#include <charconv>

namespace window {

int screenOfDisplay(std::string_view display) {
  // A host name may hold dots and colons (IPv6, "host::0" for DECnet): the display and
  // screen numbers come after the last colon.
  const size_t colon = display.rfind(':');
  if (colon == std::string_view::npos) {
    return 0;
  }
  const std::string_view numbers = display.substr(colon + 1);
  const size_t dot = numbers.find('.');
  if (dot == std::string_view::npos || dot == 0 ||
      numbers.substr(0, dot).find_first_not_of("0123456789") != std::string_view::npos) {
    return 0;
  }
  const std::string_view screenText = numbers.substr(dot + 1);
  int screen = 0;
  const char* end = screenText.data() + screenText.size();
  const auto [rest, problem] = std::from_chars(screenText.data(), end, screen);
  if (problem != std::errc{} || rest != end || screen < 0) {
    return 0;
  }
  return screen;
}

}  // namespace window
