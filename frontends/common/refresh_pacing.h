// SPDX-License-Identifier: GPL-2.0-or-later
// How a host that shows the machine keeps it in step with the wall clock at the display
// refreshes the machine passes: what the screen held at each refresh is presented at that
// refresh's wall time (at most once a refresh, and only where it looks different), a frame
// whose successor is due already is skipped, and the wall clock catches up with the
// machine's time before the screen is shown anywhere else. The host brings its own clock,
// sleep and drawing (RefreshScreen); the rules are kept here, once, for every host.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/frame.h"

namespace frontend {

// What the pacing needs of a host.
class RefreshScreen {
 public:
  // The host's wall clock, in microseconds of machine time.
  virtual uint64_t wallMicros() const = 0;
  // Moves the wall clock `micros` on at once, as if that much time had passed.
  virtual void advanceWallClock(uint64_t micros) = 0;
  // Sleeps at most `micros` (0: not at all), taking in keys, breaks and signals meanwhile.
  // May return early: when something arrived, or when the host held still for a while (its
  // clock held with it).
  virtual void sleepFor(platform::EmulatedPc& pc, uint64_t micros) = 0;
  // Shows `frame`; its blink phases are those of the refresh it stands for.
  virtual void present(const platform::Frame& frame) = 0;
  // Whether presenting `frame` now would send the screen anything: a screen that reduces
  // the DAC's colours to few finds many a fade step the same as the one before. A screen
  // that does not tell always would.
  virtual bool presentWouldChange(const platform::Frame& /*frame*/) const { return true; }
  // Whether the last present changed what the screen shows: a palette entry that no cell
  // shows changes nothing, for one. A screen that does not tell has always changed.
  virtual bool lastPresentChangedTheScreen() const { return true; }
  // The first refresh after `refresh` at which `frame` looks different on this screen by
  // blinking alone; nothing when it never does.
  virtual std::optional<uint64_t> nextBlinkChange(const platform::Frame& frame, uint64_t refresh) const = 0;

 protected:
  ~RefreshScreen() = default;
};

class RefreshPacing {
 public:
  // The machine's clock passed a display refresh. The machine stood still since the last
  // refresh it passed: what it shows now is what every refresh up to the current one
  // showed. That is presented at the first of them and at each blink change, each at its
  // own wall time. The machine then goes on at once, up to a refresh ahead of the wall
  // clock: nothing it does shows before the next refresh, where the host sleeps anyway, so
  // a fade's step costs the host one wake, not two.
  //
  // The first change after a key that came once its wait had begun, or a refresh or more
  // after the screen last changed, is presented at once: the wall clock moves on to its
  // refresh's time, so that a key shows without waiting for the display's next refresh.
  // The show gives up at most one refresh per key wait for it, spent on the refreshes up
  // to the first that changes the screen (a fade's step can begin with entries no cell
  // shows); later changes keep the rhythm.
  // An operating-system break request (a second Ctrl-C, a signal) cuts every sleep short,
  // so that it ends the show within a refresh even in the middle of a long pause.
  //
  // A refresh whose screen would send the host nothing costs no sleep: the machine goes on
  // at once, and the host next wakes for the first refresh that changes what it shows.
  void onRefresh(platform::EmulatedPc& pc, RefreshScreen& screen);
  // Before the host shows the screen outside the refreshes (at a key wait, as the console
  // closes): sleeps until the wall clock has caught up with the machine.
  static void catchUp(platform::EmulatedPc& pc, RefreshScreen& screen);
  // The wall clock has caught up with the machine at a key wait and its screen is
  // presented: a key that comes from now on was typed at the wait, not ahead of it,
  // however soon, and its first change is presented at once.
  void keyWaitBegan(const platform::EmulatedPc& pc);
  // The machine waited for a key, its clock following the wall clock, and goes on now:
  // the screen as it stands has been presented.
  void keyWaitEnded(const platform::EmulatedPc& pc);
  // Sleeps until the wall clock reaches machine time `machineMicros`, or an operating-system
  // break request arrived; takes in what arrived meanwhile in either case, with one look
  // without waiting when it need not sleep at all.
  static void sleepUntil(platform::EmulatedPc& pc, RefreshScreen& screen, uint64_t machineMicros);
  // The machine works without passing a refresh (the loader reading a huge file): what it
  // shows is presented once the wall clock has reached the machine's time, at most once a
  // refresh. A screen skipped for running late before the work began would otherwise be
  // followed by no refresh that shows its successor, however long the work takes.
  void whileBusy(platform::EmulatedPc& pc, RefreshScreen& screen);

 private:
  // Moves the wall clock on towards `dueMicros`, the time of a refresh that changes the
  // screen, by as much as a key's credit allows.
  void spendKeyCredit(RefreshScreen& screen, uint64_t dueMicros);

  uint64_t handledRefresh_ = 0;
  // The wall time of the last screen presented while the machine was busy.
  std::optional<uint64_t> busyPresentedAt_;
  // How far the wall clock may still be moved on to show the change after a key at once.
  uint64_t keyCreditMicros_ = 0;
  // The key wait begun found no key typed ahead.
  bool waitBeganWithoutKey_ = false;
};

}  // namespace frontend
