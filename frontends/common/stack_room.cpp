// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/common/stack_room.h"

#include <sys/resource.h>

#include <cstdio>

namespace frontend {

// Settles before the show starts whether the main stack can grow far enough. refuseSmallStack lets
// makeStackRoom try the raise first and judges the limit that comes back, so a low soft limit
// alone does not end the program while the hard limit leaves room.
size_t makeStackRoom() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return WantedStackBytes;
  }
  if (limit.rlim_cur < WantedStackBytes) {
    rlimit raised = limit;
    // The soft limit may not pass the hard one: a hard limit of 256 KiB gives 256 KiB here, not
    // 512.
    raised.rlim_cur =
        limit.rlim_max == RLIM_INFINITY || limit.rlim_max > WantedStackBytes ? WantedStackBytes : limit.rlim_max;
    if (::setrlimit(RLIMIT_STACK, &raised) == 0) {
      limit = raised;
    }
  }
  // After a failed setrlimit this is still the old limit.
  return static_cast<size_t>(limit.rlim_cur);
}

std::optional<int> refuseSmallStack(std::string_view program) {
  const size_t limit = makeStackRoom();
  if (limit >= NeededStackBytes) {
    return std::nullopt;
  }
  std::fprintf(stderr, "%.*s: the stack limit of %zu KiB is below the %zu KiB the show needs (ulimit -s).\n",
               static_cast<int>(program.size()), program.data(), limit / 1024, NeededStackBytes / 1024);
  return NoRoomExitCode;
}

}  // namespace frontend
