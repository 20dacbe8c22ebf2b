// SPDX-License-Identifier: GPL-2.0-or-later
// Asks the terminal what it can do, once at start, in raw mode. The first round asks for
// the 16 palette slots, XTVERSION, private modes 2026 and 25, where a character of 3 bytes
// moves the cursor (UTF-8 or not) and DA1; when both slots answered, a second round sets
// both, asks again and DA1, and then puts them back.
// Every terminal answers DA1 and answers in order, so its answer ends each round's wait;
// a terminal that answers nothing at all costs one short timeout.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "frontends/terminal/terminal_capabilities.h"

namespace terminal {

inline constexpr std::chrono::milliseconds QueryTimeout{400};

// What was asked, what came back, and what was chosen from it.
struct Detection {
  TerminalDescription terminal;
  bool asked = false;
  QueryAnswers firstAnswers;   // before the palette check: the terminal's own colours
  QueryAnswers secondAnswers;  // after it
  PaletteCheck paletteCheck = PaletteCheck::NotMade;
  ColourDecision decision;
  // What was written to the terminal, write by write: the key decoder that reads on must
  // know it (KeyDecoder::queriesSent), for echoes and for answers that come late.
  std::vector<std::string> writes;
  EncodingDecision encoding;  // also in decision.capabilities
};

// The capabilities for the user's choice on the terminal at `fd`. Bytes read meanwhile
// are appended to `input`: keys typed that early still belong to the show, and the key
// decoder swallows the answers among them. A zero timeout sends no query at all.
Detection detectCapabilities(int fd, ColourChoice choice, std::string& input,
                             std::chrono::milliseconds timeout = QueryTimeout);

}  // namespace terminal
