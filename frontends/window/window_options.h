// SPDX-License-Identifier: GPL-2.0-or-later
// The window's own options, beside the command line every front end shares:
// --scale=N and --aspect=4:3|square.
#pragma once

#include <string>
#include <string_view>

#include "frontends/common/command_line.h"
#include "frontends/window/picture_geometry.h"

namespace window {

struct WindowOptions {
  unsigned scale = 0;  // 0: the largest whole multiple that fits the display
  Aspect aspect = Aspect::FourByThree;
};

void addWindowOptions(frontend::CommandLine& commandLine, WindowOptions& options);

}  // namespace window
