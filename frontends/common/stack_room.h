// SPDX-License-Identifier: GPL-2.0-or-later
// Room on the main thread's stack. The show itself needs little, but the libraries a
// front end calls at start need more: ncurses' setupterm reads a terminfo entry into
// buffers on the stack, and fails at a limit of 112 KiB where 128 KiB is enough (measured
// with `ulimit -s`, a debug build). The soft limit is raised where the hard one allows;
// Linux checks the limit as the stack grows, so the raise holds for the running process
// (getrlimit(2), "RLIMIT_STACK").
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace frontend {

// What the front ends need, with room to spare, and below which they do not start.
inline constexpr size_t WantedStackBytes = size_t{512} * 1024;
inline constexpr size_t NeededStackBytes = size_t{128} * 1024;
// Sysexits' EX_OSERR: the system cannot give what the program needs.
inline constexpr int NoRoomExitCode = 71;

// Raises the soft stack limit towards WantedStackBytes, as far as the hard limit lets it.
// Returns the limit then in force; at least NeededStackBytes means the show may start.
size_t makeStackRoom();
// makeStackRoom(), and where the limit stays too small one line on standard error naming
// `program`: then the exit code to end with.
std::optional<int> refuseSmallStack(std::string_view program);

}  // namespace frontend
