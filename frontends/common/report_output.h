// SPDX-License-Identifier: GPL-2.0-or-later
// Where the show's failure report shows. DOS writes a report to the console's screen only
// when standard output is the console; redirected, it goes to the file and the screen
// shows none. The window and the renderer's end picture follow the same rule.
#pragma once

#include <cstdint>

namespace frontend {

enum class ReportOutput : uint8_t {
  Console,     // standard output is a terminal (or closed): the screen shows it too
  Redirected,  // a file or a pipe: only there
};

// A terminal, or nothing open at all, counts as the console; anything else is redirected.
ReportOutput reportOutputOf(int standardOutput);

}  // namespace frontend
