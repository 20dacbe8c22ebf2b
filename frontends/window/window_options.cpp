// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/window/window_options.h"

#include <charconv>

namespace window {

namespace {

// Why `text` is no scale, or an empty string when it is one.
std::string takeScale(std::string_view text, unsigned& scale) {
  const char* end = text.data() + text.size();
  unsigned value = 0;
  // from_chars skips no blanks and stops at the first character that is no digit: "4x" leaves
  // `rest` short of `end` and is refused. So are an empty text, a number too large for unsigned,
  // and 17. 0 is refused too, although it is the default in WindowOptions: the largest fit is had
  // by leaving the option out.
  const auto [rest, problem] = std::from_chars(text.data(), end, value);
  if (problem != std::errc{} || rest != end || value < 1 || value > MaxScale) {
    return "takes a whole number from 1 to " + std::to_string(MaxScale) + ", not '" + std::string(text) + "'";
  }
  // Written only once the text has passed, so a refused value leaves the earlier scale in place.
  scale = value;
  return {};
}

std::string takeAspect(std::string_view text, Aspect& aspect) {
  // The match is exact, including case: "Square" is refused.
  if (text == "4:3") {
    aspect = Aspect::FourByThree;
  } else if (text == "square") {
    aspect = Aspect::Square;
  } else {
    return "takes 4:3 or square, not '" + std::string(text) + "'";
  }
  return {};
}

}  // namespace

void addWindowOptions(frontend::CommandLine& commandLine, WindowOptions& options) {
  // The lambdas hold `options` by reference, so it must outlive every use of `commandLine` that
  // applies them.
  commandLine.add({.longName = "scale",
                   .value = frontend::OptionValue::Required,
                   .valueName = "N",
                   .help = "open at N times the picture (1-16), capped to what fits the display with the window's "
                           "frame (default: the most that fits)",
                   .apply = [&options](std::string_view value) { return takeScale(value, options.scale); }});
  commandLine.add({.longName = "aspect",
                   .value = frontend::OptionValue::Required,
                   .valueName = "4:3|square",
                   .help = "4:3 as a VGA monitor showed it (default), or square pixels",
                   .apply = [&options](std::string_view value) { return takeAspect(value, options.aspect); }});
}

}  // namespace window
