// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's bounded write: ended by the stop signals its handlers catch.
#pragma once

#include <string_view>

#include "frontends/common/bounded_write.h"
#include "frontends/terminal/signal_handling.h"

namespace terminal {

using frontend::WriteLimits;
using frontend::WriteOutcome;

inline WriteOutcome writeBounded(int fd, std::string_view bytes, WriteLimits limits = {}) {
  return frontend::writeBounded(fd, bytes, limits, {&sleepingSignalMask(), &stopSignalPending});
}

}  // namespace terminal
