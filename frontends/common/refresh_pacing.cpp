// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/common/refresh_pacing.h"

#include <algorithm>

#include "platform/emulated/machine_clock.h"

namespace frontend {

using platform::MachineClock;

void RefreshPacing::onRefresh(platform::EmulatedPc& pc, RefreshScreen& screen) {
  const uint64_t current = pc.clock().refreshIndex();
  platform::Frame frame = platform::captureFrame(pc);
  uint64_t refresh = std::min(handledRefresh_ + 1, current);
  if (keyCreditMicros_ > 0) {
    const uint64_t due = MachineClock::refreshStartMicros(refresh);
    const uint64_t wall = screen.wallMicros();
    if (due > wall) {
      const uint64_t step = std::min(due - wall, keyCreditMicros_);
      screen.advanceWallClock(step);
      keyCreditMicros_ -= step;
    }
  }
  bool screenChanged = false;
  while (!pc.dos().breakRequested()) {
    const std::optional<uint64_t> change = screen.nextBlinkChange(frame, refresh);
    const bool lastPoint = !change || *change > current;
    sleepUntil(pc, screen, MachineClock::refreshStartMicros(refresh));
    // A frame whose successor is already due is never drawn: presenting it would only
    // make the show fall behind.
    const uint64_t successorDue = MachineClock::refreshStartMicros(lastPoint ? current + 1 : *change);
    if (!pc.dos().breakRequested() && screen.wallMicros() < successorDue) {
      platform::setBlinkPhases(frame, refresh);
      screen.present(frame);
      screenChanged = screenChanged || screen.lastPresentChangedTheScreen();
    }
    if (lastPoint) {
      break;
    }
    refresh = *change;
  }
  if (screenChanged) {
    keyCreditMicros_ = 0;
  }
  handledRefresh_ = current;
}

void RefreshPacing::catchUp(platform::EmulatedPc& pc, RefreshScreen& screen) {
  sleepUntil(pc, screen, pc.clock().nowMicros());
}

void RefreshPacing::keyWaitEnded(const platform::EmulatedPc& pc) {
  // The screen last changed at the handled refresh: a key from the next refresh on came
  // after an idle stretch of a refresh at least. A wait answered by a key typed ahead ends
  // in the same refresh, and the rhythm goes on as it was.
  const uint64_t refresh = pc.clock().refreshIndex();
  if (refresh > handledRefresh_) {
    keyCreditMicros_ = MachineClock::refreshStartMicros(1);
  }
  handledRefresh_ = refresh;
}

void RefreshPacing::whileBusy(platform::EmulatedPc& pc, RefreshScreen& screen) {
  const uint64_t wall = screen.wallMicros();
  if (pc.dos().breakRequested() || wall < pc.clock().nowMicros() ||
      (busyPresentedAt_ && wall < *busyPresentedAt_ + MachineClock::refreshStartMicros(1))) {
    return;
  }
  busyPresentedAt_ = wall;
  platform::Frame frame = platform::captureFrame(pc);
  platform::setBlinkPhases(frame, pc.clock().refreshIndex());
  screen.present(frame);
}

void RefreshPacing::sleepUntil(platform::EmulatedPc& pc, RefreshScreen& screen, uint64_t machineMicros) {
  bool slept = false;
  while (true) {
    const uint64_t wall = screen.wallMicros();
    if (wall >= machineMicros || pc.dos().breakRequested()) {
      // Keys and signals are taken in even when the show runs late; after a sleep they
      // were, and a look now would only cost a wake-up.
      if (!slept) {
        screen.sleepFor(pc, 0);
      }
      return;
    }
    screen.sleepFor(pc, machineMicros - wall);
    slept = true;
  }
}

}  // namespace frontend
