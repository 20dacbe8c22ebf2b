// SPDX-License-Identifier: GPL-2.0-or-later
// Shows the emulated PC in the controlling terminal and keeps it in step with the wall
// clock: frames at the refreshes the machine passes, keys from the terminal into the
// type-ahead buffer, signals turned into the operating system's break request.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/refresh_pacing.h"
#include "frontends/terminal/frame_presenter.h"
#include "frontends/terminal/key_decoder.h"
#include "frontends/terminal/output_backlog.h"
#include "frontends/terminal/terminal_device.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/frame.h"
#include "platform/emulated/machine_host.h"

namespace terminal {

class TerminalHost final : public platform::MachineHost, private frontend::RefreshScreen {
 public:
  explicit TerminalHost(TerminalDevice& device, TerminalCapabilities capabilities = {});
  // Input read before the show began (while the terminal was asked what it can do): it
  // goes through the key decoder like any other.
  void takeEarlyInput(platform::EmulatedPc& pc, std::string_view bytes);
  // What was written to the terminal before the show, write by write (queries): their
  // echoes and late answers are no keys either. Called before takeEarlyInput.
  void queriesSent(const std::vector<std::string>& writes);

  void onRefresh(platform::EmulatedPc& pc) override;
  void waitForKey(platform::EmulatedPc& pc) override;
  // On a slow link the screen a key answers goes out whole, queued behind what is on its
  // way, and is never thinned out: every picture stands complete at its wait.
  void onKeyRead(platform::EmulatedPc& pc) override;
  void whileBusy(platform::EmulatedPc& pc) override;
  void onBell(platform::EmulatedPc& pc) override;
  void onConsoleClosed(platform::EmulatedPc& pc) override;
  bool writeStandardOutput(char character) override;

  // After the program ended: the report is out and the terminal is given back, whatever
  // way the program took.
  void finish();

 private:
  using WallClock = std::chrono::steady_clock;

  // What the refresh pacing needs: the wall clock, sleeping while keys and signals are
  // taken in (holding still in the background and while the terminal is too small), and
  // which refreshes change the terminal's picture by blinking.
  uint64_t wallMicros() const override;
  void advanceWallClock(uint64_t micros) override;
  void sleepFor(platform::EmulatedPc& pc, uint64_t micros) override;
  std::optional<uint64_t> nextBlinkChange(const platform::Frame& frame, uint64_t refresh) const override;
  // One sleep of at most `timeoutMicros` (negative: no limit) in ppoll, then whatever came.
  void pollOnce(platform::EmulatedPc& pc, int64_t timeoutMicros);
  void readInput(platform::EmulatedPc& pc);
  void deliver(platform::EmulatedPc& pc, const InputEvents& events);
  void handleSignals(platform::EmulatedPc& pc);
  void suspend(platform::EmulatedPc& pc);
  // The show plays only in the foreground. As a background job it waits here, its clock
  // with it, and touches nothing of the terminal, until it is in the foreground again.
  void holdWhileInBackground(platform::EmulatedPc& pc);
  // Waits for the foreground as above, then takes the terminal (raw mode, the screen drawn
  // anew); leaves it untouched when a stop signal or a hang-up comes first.
  void takeTerminalBack(platform::EmulatedPc& pc);
  // While the terminal is too small the show holds still: its clock waits with it.
  void holdWhileTooSmall(platform::EmulatedPc& pc);
  // Presents `frame` unless the terminal has not yet taken the previous one, or a slow
  // link has not yet carried it: then it waits, and only the newest frame goes out once
  // the terminal is ready, so a slow link thins the frames out instead of falling behind.
  void present(const platform::Frame& frame) override;
  bool lastPresentChangedTheScreen() const override { return lastPresentChanged_; }
  bool presentWouldChange(const platform::Frame& frame) const override;
  // Draws `frame` after whatever is still unsent, bell included.
  void presentWhole(const platform::Frame& frame);
  // Whether the frame just drawn into output_ is too costly for a slow link to be seen in
  // time, and has not stood still long enough to be seen all the same.
  bool tooCostlyForTheLink() const;
  // When the slow link's queue is so far behind that the show cannot be seen in time, and
  // holds no screen a key answers, throws it away with what is unsent and draws the
  // newest frame anew; false when it does not.
  bool discardStaleOutput();
  // Hands the terminal what it takes now of the frames' bytes, without waiting.
  void sendUnsent();
  // Clears the screen for the show and hides the cursor.
  void begin();
  // Gives the terminal back with `frame` standing on it: the unsent bytes and the release
  // in one bounded write, then the modes as found.
  void release(const platform::Frame& frame);
  void lose(platform::EmulatedPc& pc);

  TerminalDevice& device_;
  FramePresenter presenter_;
  KeyDecoder decoder_;
  WallClock::time_point wallStart_;
  WallClock::time_point lastInputAt_;
  WallClock::time_point standingDue_{};  // when the terminal's standing is asked anew
  platform::Frame lastFrame_{};
  bool framePresented_ = false;
  bool lastPresentChanged_ = true;  // the last present sent the terminal something
  frontend::RefreshPacing pacing_;
  bool suspendWanted_ = false;
  bool begun_ = false;      // the screen was cleared for the show
  bool suspended_ = false;  // the terminal is the shell's for now: stopped, or a background job
  bool stopPending_ = false;
  bool bellPending_ = false;
  bool released_ = false;
  std::string output_;
  std::string unsent_;         // of presented frames, not yet taken by the terminal
  OutputBacklog backlog_;      // taken by the terminal, not yet on the screen
  bool frameWaiting_ = false;  // lastFrame_ is newer than what went out
  // The presenter as it was before a frame that the slow link would carry too late.
  FramePresenter presenterBefore_;
  WallClock::time_point standingSince_{};  // when lastFrame_ began to stand on the machine's screen
  bool heldForTheLink_ = false;            // lastFrame_ waits as too costly for the slow link
  uint64_t wholeEndsAt_ = 0;               // where the last screen a key answers ends, in the backlog's count of bytes
  std::string report_;
};

}  // namespace terminal
