// SPDX-License-Identifier: GPL-2.0-or-later
// How much of what the terminal took is still on its way to the screen, so that a slow
// link is sent a new frame only once the last one is nearly through, rather than once the
// system's buffers are full (a pseudo-terminal holds about 18 KB, 1.6 s at 115,200 baud).
//
// A device that counts its queued output (TIOCOUTQ, tty_ioctl(4): a serial line) says so
// itself. A pseudo-terminal always reports 0 there, so the backlog is then estimated: a
// link that refuses bytes is full, what it takes between two refusals is what it carried
// meanwhile, and so its rate is known; from the recent writes and that rate the queue
// follows as a leaky bucket. Until a link refuses anything it is taken as fast, and
// nothing changes for a terminal that keeps up.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace terminal {

class OutputBacklog {
 public:
  using Clock = std::chrono::steady_clock;

  // The terminal took `bytes` at `now`; `refused` when it would not take all it was offered.
  void taken(size_t bytes, bool refused, Clock::time_point now);
  // What the device reports queued at `now` (TIOCOUTQ). A report above 0 shows that the
  // device counts: from then on its reports are the backlog.
  void reported(size_t queued, Clock::time_point now);
  // Whether a slow link was found: only then are reports asked for and frames held.
  bool slow() const { return bytesPerSecond_ > 0 || reports_; }
  bool reports() const { return reports_; }
  // The rate the line is set to, for a device that counts its queue (a serial line: a
  // start bit, 8 data bits and a stop bit a byte): used until refusals measure one.
  void lineRate(double bytesPerSecond);
  // Bytes not yet through the link at `now`, as best known (0 on a fast link).
  size_t queued(Clock::time_point now) const;
  // Whether a new frame should wait: the link needs more than one refresh for its backlog.
  bool full(Clock::time_point now) const;
  // When a new frame may go out (`now` when it may now).
  Clock::time_point readyAt(Clock::time_point now) const;
  double bytesPerSecond() const { return bytesPerSecond_; }
  // Every byte the terminal took so far.
  uint64_t takenInAll() const { return takenInAll_; }
  // Whether the queue is so far behind the show that it is better thrown away: the link
  // would need more than StaleSeconds for what a discard can take of it, and all bytes
  // before `keepThrough` (of takenInAll's count: a screen a key answers; 0 for none) are
  // known to be through, as only a device that counts its queue can tell.
  bool stale(Clock::time_point now, uint64_t keepThrough) const;
  // What was queued was thrown away at `now`, all but what the other side already holds.
  void discarded(Clock::time_point now);
  // A discard cannot take what a pseudo-terminal's other side has read into its line
  // discipline already: up to its read buffer (N_TTY_BUF_SIZE in Linux's n_tty.c).
  static constexpr size_t LeftByADiscard = 4096;
  static constexpr double StaleSeconds = 1.0;

 private:
  struct Write {
    Clock::time_point at;
    size_t bytes;
  };
  // The queue at `now` from `queued_` at `queuedAt_`, drained at the link's rate.
  double drainedTo(Clock::time_point now) const;
  // With the rate just learnt: the queue replayed from the recent writes.
  void replay(Clock::time_point now);
  size_t allowedBacklog() const;

  // The recent writes: enough to find the queue again when the rate is learnt.
  static constexpr size_t RecentWrites = 256;
  std::array<Write, RecentWrites> recent_{};
  size_t recentCount_ = 0;
  size_t recentNext_ = 0;

  bool refusing_ = false;  // the last write was refused
  Clock::time_point firstRefusal_{};
  Clock::time_point lastRefusal_{};
  size_t takenSinceFirstRefusal_ = 0;
  double bytesPerSecond_ = 0;  // 0: not known, a fast link
  Clock::time_point learntAt_{};

  uint64_t takenInAll_ = 0;
  double queued_ = 0;
  Clock::time_point queuedAt_{};
  bool reports_ = false;
};

}  // namespace terminal
