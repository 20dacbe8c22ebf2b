#include "frontends/common/stack_room.h"

#include <sys/resource.h>

namespace frontend {

size_t makeStackRoom() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return WantedStackBytes;
  }
  if (limit.rlim_cur < WantedStackBytes) {
    rlimit raised = limit;
    raised.rlim_cur =
        limit.rlim_max == RLIM_INFINITY || limit.rlim_max > WantedStackBytes ? WantedStackBytes : limit.rlim_max;
    if (::setrlimit(RLIMIT_STACK, &raised) == 0) {
      limit = raised;
    }
  }
  return static_cast<size_t>(limit.rlim_cur);
}

}  // namespace frontend
