// SPDX-License-Identifier: GPL-2.0-or-later
// Text from outside (an argument, a file or directory name) made safe to write to a
// terminal: control characters, which could move the cursor or change colours, are shown
// as \xNN instead, and so is each byte that is not part of well-formed UTF-8 (a lone 9Bh
// is CSI to a terminal that takes 8-bit controls). Everything else stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace frontend {

std::string printable(std::string_view text);

}  // namespace frontend
