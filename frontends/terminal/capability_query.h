// Asks the terminal what it can do, once at start, in raw mode: one palette slot,
// XTVERSION and DA1. Every terminal answers DA1 and answers in order, so its answer ends
// the wait; a terminal that answers nothing at all costs one short timeout.
#pragma once

#include <chrono>
#include <string>

#include "frontends/terminal/terminal_capabilities.h"

namespace terminal {

inline constexpr std::chrono::milliseconds QueryTimeout{400};

// The capabilities for the user's choice on the terminal at `fd`. Bytes read meanwhile
// are appended to `input`: keys typed that early still belong to the show, and the key
// decoder swallows the answers among them. A zero timeout sends no query at all.
TerminalCapabilities detectCapabilities(int fd, ColourChoice choice, std::string& input,
                                        std::chrono::milliseconds timeout = QueryTimeout);

}  // namespace terminal
