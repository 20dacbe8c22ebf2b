// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/terminal/output_backlog.h"

#include <algorithm>

namespace terminal {

namespace {

using Seconds = std::chrono::duration<double>;

// Refusals closer together than this say too little about the rate.
constexpr Seconds LearningSpan{0.1};
// A refusal this long after the last one begins a new measurement. A full pseudo-terminal
// takes more only once its other side has emptied its read buffer (4 KB, n_tty.c's
// N_TTY_BUF_SIZE): over a 9,600-baud link, every 4 seconds or so.
constexpr Seconds RefusalsApart{6.0};
// What may stay queued when a new frame goes out: what the link carries in one refresh of
// the VGA (70.09 Hz), so that the link never idles between frames.
constexpr double RefreshSeconds = 1.0 / 70.09;
// How long a rate measured stays the link's unless a lower one is measured.
constexpr Seconds MeasurementKept{10.0};
// Where the device counts its queue but the rate is not known yet: its wake-up mark for
// writers (WAKEUP_CHARS in Linux's tty layer).
constexpr size_t ReportedAllowance = 256;

}  // namespace

void OutputBacklog::taken(size_t bytes, bool refused, Clock::time_point now) {
  takenInAll_ += bytes;
  recent_[recentNext_] = {now, bytes};
  recentNext_ = (recentNext_ + 1) % RecentWrites;
  recentCount_ = std::min(recentCount_ + 1, RecentWrites);
  if (bytesPerSecond_ > 0 && !reports_) {
    queued_ = drainedTo(now) + static_cast<double>(bytes);
    queuedAt_ = now;
  }
  if (refusing_ && now - lastRefusal_ > RefusalsApart) {
    refusing_ = false;  // the refusals ended a while ago: what came since says nothing
  }
  if (!refused) {
    takenSinceFirstRefusal_ += bytes;
    return;
  }
  if (!refusing_) {
    // Full now. The bytes of this write went in before it was: they do not count.
    refusing_ = true;
    firstRefusal_ = lastRefusal_ = now;
    takenSinceFirstRefusal_ = 0;
    return;
  }
  takenSinceFirstRefusal_ += bytes;
  lastRefusal_ = now;
  const Seconds span = now - firstRefusal_;
  if (span < LearningSpan) {
    return;
  }
  // Full at both refusals: what went in between is what the link carried. A pseudo-terminal
  // makes room in bursts as its other side empties its read buffer, so a short span may
  // count a burst the link has not yet carried: the lower of two recent measurements is
  // the nearer.
  const double measured = static_cast<double>(takenSinceFirstRefusal_) / span.count();
  if (bytesPerSecond_ <= 0 || measured < bytesPerSecond_ || now - learntAt_ > MeasurementKept) {
    bytesPerSecond_ = measured;
    learntAt_ = now;
  }
  firstRefusal_ = now;
  takenSinceFirstRefusal_ = 0;
  if (!reports_) {
    replay(now);
  }
}

void OutputBacklog::reported(size_t queued, Clock::time_point now) {
  reports_ = reports_ || queued > 0;
  if (reports_) {
    queued_ = static_cast<double>(queued);
    queuedAt_ = now;
  }
}

double OutputBacklog::drainedTo(Clock::time_point now) const {
  if (bytesPerSecond_ <= 0) {
    return queued_;
  }
  const double drained = bytesPerSecond_ * Seconds(now - queuedAt_).count();
  return std::max(0.0, queued_ - drained);
}

void OutputBacklog::replay(Clock::time_point now) {
  const size_t oldest = (recentNext_ + RecentWrites - recentCount_) % RecentWrites;
  queued_ = 0;
  queuedAt_ = recent_[oldest].at;
  for (size_t i = 0; i < recentCount_; ++i) {
    const Write& write = recent_[(oldest + i) % RecentWrites];
    queued_ = drainedTo(write.at) + static_cast<double>(write.bytes);
    queuedAt_ = write.at;
  }
  queued_ = drainedTo(now);
  queuedAt_ = now;
}

void OutputBacklog::lineRate(double bytesPerSecond) {
  if (bytesPerSecond_ <= 0 && bytesPerSecond > 0) {
    bytesPerSecond_ = bytesPerSecond;
  }
}

size_t OutputBacklog::queued(Clock::time_point now) const { return slow() ? static_cast<size_t>(drainedTo(now)) : 0; }

size_t OutputBacklog::allowedBacklog() const {
  return bytesPerSecond_ > 0 ? static_cast<size_t>(bytesPerSecond_ * RefreshSeconds) : ReportedAllowance;
}

bool OutputBacklog::full(Clock::time_point now) const { return slow() && queued(now) > allowedBacklog(); }

bool OutputBacklog::stale(Clock::time_point now, uint64_t keepThrough) const {
  if (bytesPerSecond_ <= 0) {
    return false;  // how long the queue takes is not known
  }
  const size_t queue = queued(now);
  // Only a device that counts its queue tells that a screen is through: an estimate may
  // be short of the queue, and what it keeps could be thrown away.
  if (keepThrough > 0 && (!reports_ || takenInAll_ - std::min<uint64_t>(takenInAll_, queue) < keepThrough)) {
    return false;
  }
  const size_t discardable = queue > LeftByADiscard ? queue - LeftByADiscard : 0;
  return static_cast<double>(discardable) > bytesPerSecond_ * StaleSeconds;
}

void OutputBacklog::discarded(Clock::time_point now) {
  queued_ = std::min(drainedTo(now), static_cast<double>(LeftByADiscard));
  queuedAt_ = now;
  // The writes before the discard say nothing of the queue any more.
  recentCount_ = 0;
  refusing_ = false;
}

OutputBacklog::Clock::time_point OutputBacklog::readyAt(Clock::time_point now) const {
  if (!full(now)) {
    return now;
  }
  if (bytesPerSecond_ <= 0) {
    // A device that counts but whose rate is not known yet: asked again a refresh later.
    return now + std::chrono::duration_cast<Clock::duration>(Seconds(RefreshSeconds));
  }
  const double excess = drainedTo(now) - static_cast<double>(allowedBacklog());
  return now + std::chrono::duration_cast<Clock::duration>(Seconds(excess / bytesPerSecond_));
}

}  // namespace terminal
