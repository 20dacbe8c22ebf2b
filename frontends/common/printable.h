// SPDX-License-Identifier: GPL-2.0-or-later
// Text from outside (an argument, a file or directory name) made safe to write to a
// terminal: control characters, which could move the cursor or change colours, are shown
// as \xNN instead, and so is each byte that is not part of well-formed UTF-8 (a lone 9Bh
// is CSI to a terminal that takes 8-bit controls). Everything else stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace frontend {

// What the terminal written to decodes: UTF-8, or bytes taken one by one as characters
// (an 8-bit set such as Latin-1, where 80h to 9Fh are C1 controls).
enum class TerminalText { Utf8, Bytes };

// In the Bytes form every byte from 80h up is shown as \xNN too: there even well-formed
// UTF-8 is bytes, and "\xC3\x9B" (Û) would bring a CSI.
std::string printable(std::string_view text, TerminalText terminal = TerminalText::Utf8);

}  // namespace frontend
