// SPDX-License-Identifier: GPL-2.0-or-later
// Shows the emulated PC in a window and keeps it in step with the wall clock: frames at the
// refreshes the machine passes (at most one per refresh, only when the picture changed),
// SDL's key events into the type-ahead buffer, closing the window as the operating
// system's break request. It sleeps in SDL_WaitEventTimeout, never spins.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontends/common/refresh_pacing.h"
#include "frontends/common/report_output.h"
#include "frontends/window/vga_window.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/frame.h"
#include "platform/emulated/machine_host.h"
#include "platform/emulated/program_runner.h"

namespace window {

using frontend::ReportOutput;
using frontend::reportOutputOf;

class WindowHost final : public platform::MachineHost, private frontend::RefreshScreen {
 public:
  WindowHost(VgaWindow& window, ReportOutput reportOutput);

  void onRefresh(platform::EmulatedPc& pc) override;
  void waitForKey(platform::EmulatedPc& pc) override;
  void onConsoleClosed(platform::EmulatedPc& pc) override;
  bool writeStandardOutput(char character) override;
  void whileBusy(platform::EmulatedPc& pc) override;

  // After the program ended: the report is out, and the last screen stays (blinking as
  // it did) until a key is pressed or the window is closed. A show ended by a break
  // (Ctrl-C, or the window closed) was asked to go away: its window closes at once.
  void finish(platform::EmulatedPc& pc, const platform::ProgramOutcome& outcome);
  bool closed() const { return closed_; }

 private:
  using WallClock = std::chrono::steady_clock;

  enum class Typed : uint8_t { Nothing, Something };

  // What the refresh pacing needs: the wall clock, sleeping while events are taken in,
  // and which refreshes change the window's picture by blinking.
  uint64_t wallMicros() const override;
  void advanceWallClock(uint64_t micros) override;
  void sleepFor(platform::EmulatedPc& pc, uint64_t micros) override;
  std::optional<uint64_t> nextBlinkChange(const platform::Frame& frame, uint64_t refresh) const override;
  // Waits at most `timeoutMicros` (negative: no limit) for events, then takes in all of them.
  Typed waitForEvents(platform::EmulatedPc& pc, int64_t timeoutMicros);
  Typed handle(platform::EmulatedPc& pc, const SDL_Event& event);
  // Brings the machine's clock to the wall clock and presents; then how long until the
  // picture next changes by blinking (negative: never).
  int64_t catchUpAndPresent(platform::EmulatedPc& pc);
  void present(const platform::Frame& frame) override;
  void flushReport();
  void endByClosing(platform::EmulatedPc& pc);

  VgaWindow& window_;
  ReportOutput reportOutput_;
  WallClock::time_point wallStart_;
  std::vector<platform::Rgb8> pixels_;
  platform::Frame lastFrame_{};
  bool framePresented_ = false;
  frontend::RefreshPacing pacing_;
  bool closed_ = false;
  WallClock::time_point lastBusyLook_{};
  std::string report_;
};

}  // namespace window
