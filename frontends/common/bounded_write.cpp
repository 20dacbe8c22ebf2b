// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/common/bounded_write.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>

namespace frontend {

namespace {

using Clock = std::chrono::steady_clock;

// A blocking descriptor is written in short pieces once it polls writable: a pipe then
// takes PIPE_BUF bytes without blocking (POSIX write(2)); a terminal polls writable only
// with fewer than 256 bytes queued (Linux, n_tty_poll), so a short piece rarely waits in
// write() itself. Where it does, the stop signals are let in to end that wait.
constexpr size_t BlockingPiece = 256;

ssize_t writeLettingInStopSignals(int fd, std::string_view bytes, const StopSignals& stop) {
  if (stop.waitMask == nullptr) {
    return ::write(fd, bytes.data(), bytes.size());
  }
  sigset_t saved;
  (void)::sigprocmask(SIG_SETMASK, stop.waitMask, &saved);
  const ssize_t written = ::write(fd, bytes.data(), bytes.size());
  const int error = errno;
  (void)::sigprocmask(SIG_SETMASK, &saved, nullptr);
  errno = error;
  return written;
}

}  // namespace

WriteOutcome writeBounded(int fd, std::string_view bytes, WriteLimits limits, StopSignals stop) {
  const int flags = ::fcntl(fd, F_GETFL);
  const bool blocking = flags >= 0 && (flags & O_NONBLOCK) == 0;
  const Clock::time_point wholeDue = Clock::now() + limits.whole;
  Clock::time_point stallDue = Clock::now() + limits.stall;
  bool mayWrite = !blocking;
  while (!bytes.empty()) {
    if (stop.pending != nullptr && stop.pending()) {
      return WriteOutcome::Interrupted;
    }
    if (mayWrite) {
      const ssize_t written = blocking ? writeLettingInStopSignals(fd, bytes.substr(0, BlockingPiece), stop)
                                       : ::write(fd, bytes.data(), bytes.size());
      if (written > 0) {
        bytes.remove_prefix(static_cast<size_t>(written));
        stallDue = Clock::now() + limits.stall;
        mayWrite = !blocking;
        continue;
      }
      if (written < 0 && errno == EINTR) {
        continue;
      }
      if (written == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
        return WriteOutcome::Failed;
      }
    }
    const Clock::time_point now = Clock::now();
    const Clock::time_point due = std::min(stallDue, wholeDue);
    if (now >= due) {
      return WriteOutcome::Stalled;
    }
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(due - now).count();
    const timespec timeout{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
    pollfd ready{fd, POLLOUT, 0};
    const int result = ::ppoll(&ready, 1, &timeout, stop.waitMask);
    if (result > 0 && (ready.revents & (POLLERR | POLLNVAL)) != 0) {
      return WriteOutcome::Failed;
    }
    // Writable, or hung up (the write then says so); a timeout is judged at the loop's top.
    mayWrite = result > 0;
  }
  return WriteOutcome::Complete;
}

}  // namespace frontend
