// SPDX-License-Identifier: GPL-2.0-or-later
// Text from outside (an argument, a file or directory name) made safe to write to a
// terminal: control characters, which could move the cursor or change colours, are shown
// as \xNN instead. Everything else, UTF-8 included, stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace frontend {

std::string printable(std::string_view text);

}  // namespace frontend
