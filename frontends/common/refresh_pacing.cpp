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
  while (!pc.dos().breakRequested()) {
    const std::optional<uint64_t> change = screen.nextBlinkChange(frame, refresh);
    const bool lastPoint = !change || *change > current;
    platform::setBlinkPhases(frame, refresh);
    // Keys and signals that come meanwhile are taken in at the next sleep, which a signal
    // cuts short as it does any.
    if (screen.presentWouldChange(frame)) {
      spendKeyCredit(screen, MachineClock::refreshStartMicros(refresh));
      sleepUntil(pc, screen, MachineClock::refreshStartMicros(refresh));
      // A frame whose successor is already due is never drawn: presenting it would only
      // make the show fall behind.
      const uint64_t successorDue = MachineClock::refreshStartMicros(lastPoint ? current + 1 : *change);
      if (!pc.dos().breakRequested() && screen.wallMicros() < successorDue) {
        screen.present(frame);
        if (screen.lastPresentChangedTheScreen()) {
          keyCreditMicros_ = 0;
        }
      }
    }
    if (lastPoint) {
      break;
    }
    refresh = *change;
  }
  handledRefresh_ = current;
}

void RefreshPacing::spendKeyCredit(RefreshScreen& screen, uint64_t dueMicros) {
  const uint64_t wall = screen.wallMicros();
  if (keyCreditMicros_ > 0 && dueMicros > wall) {
    const uint64_t step = std::min(dueMicros - wall, keyCreditMicros_);
    screen.advanceWallClock(step);
    keyCreditMicros_ -= step;
  }
}

void RefreshPacing::catchUp(platform::EmulatedPc& pc, RefreshScreen& screen) {
  sleepUntil(pc, screen, pc.clock().nowMicros());
}

void RefreshPacing::keyWaitBegan(const platform::EmulatedPc& pc) { waitBeganWithoutKey_ = !pc.keyWaitAnswered(); }

void RefreshPacing::keyWaitEnded(const platform::EmulatedPc& pc) {
  // A key that came after the wait began, however soon, or after an idle stretch of a
  // refresh at least, shows its first change at once. The refreshes alone cannot tell the
  // first: the machine passes a pause's refreshes as the pause starts, so a wait can begin
  // in the refresh the machine passed last. A wait answered by a key typed ahead ends in
  // the same refresh, and the rhythm goes on as it was.
  const uint64_t refresh = pc.clock().refreshIndex();
  if (refresh > handledRefresh_ || waitBeganWithoutKey_) {
    keyCreditMicros_ = MachineClock::refreshStartMicros(1);
  }
  waitBeganWithoutKey_ = false;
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
