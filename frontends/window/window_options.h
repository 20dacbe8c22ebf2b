// The command line of quorbel-window: quorbel-window [--scale=N] [--aspect=4:3|square].
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/window/picture_geometry.h"

namespace window {

struct WindowOptions {
  enum class Action : uint8_t { Play, Help, Version, Fail };
  Action action = Action::Play;
  unsigned scale = 0;  // 0: the largest whole multiple that fits the display
  Aspect aspect = Aspect::FourByThree;
  std::string error;  // with Fail
};

WindowOptions parseWindowOptions(const std::vector<std::string_view>& arguments);
std::string windowUsage();

}  // namespace window
