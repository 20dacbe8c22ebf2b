// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/window/window_host.h"

#include <unistd.h>

#include <algorithm>
#include <array>

#include "frontends/common/bounded_write.h"
#include "frontends/raster/blink_schedule.h"
#include "frontends/window/key_mapping.h"
#include "frontends/window/lost_window.h"
#include "platform/emulated/machine_clock.h"
#include "platform/pc.h"

namespace window {

namespace {

using platform::MachineClock;

// SDL's waits count whole milliseconds: round up so that a wake is never early.
int timeoutMs(int64_t micros) {
  // SDL takes -1 as a wait without a time limit.
  if (micros < 0) {
    return -1;
  }
  // 1 to 1000 microseconds become 1 ms and 1001 become 2 ms, while 0 stays 0 and only looks at the
  // queue. The cap of 1,000,000 ms keeps the result within an int.
  return static_cast<int>(std::min<int64_t>((micros + 999) / 1000, 1'000'000));
}

}  // namespace

WindowHost::WindowHost(VgaWindow& window, ReportOutput reportOutput)
    : window_(window), reportOutput_(reportOutput), wallStart_(WallClock::now()), pixels_(raster::ScreenPixels) {}

uint64_t WindowHost::wallMicros() const {
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(WallClock::now() - wallStart_);
  // The clamp keeps a negative count from turning into a huge unsigned time.
  return elapsed.count() > 0 ? static_cast<uint64_t>(elapsed.count()) : 0;
}

void WindowHost::onRefresh(platform::EmulatedPc& pc) { pacing_.onRefresh(pc, *this); }

void WindowHost::waitForKey(platform::EmulatedPc& pc) {
  frontend::RefreshPacing::catchUp(pc, *this);
  pacing_.keyWaitBegan(pc);
  int64_t untilChange = catchUpAndPresent(pc);
  while (!pc.keyWaitAnswered()) {
    waitForEvents(pc, untilChange);
    untilChange = catchUpAndPresent(pc);
  }
  pacing_.keyWaitEnded(pc);
}

void WindowHost::onConsoleClosed(platform::EmulatedPc& pc) { present(platform::captureFrame(pc)); }

bool WindowHost::writeStandardOutput(char character) {
  // Characters gather until a newline, so the report goes out in whole lines; a last line without
  // one stays here until finish() flushes it.
  report_.push_back(character);
  if (character == '\n') {
    flushReport();
  }
  // On the console the machine shows it on its screen as well, as DOS does.
  return reportOutput_ == ReportOutput::Redirected;
}

void WindowHost::flushReport() {
  // Where standard output is gone the report can still be read on the screen.
  (void)frontend::writeBounded(STDOUT_FILENO, report_);
  // Cleared whether or not the write succeeded: a failed line is dropped, not sent again with the
  // next.
  report_.clear();
}

void WindowHost::finish(platform::EmulatedPc& pc, const platform::ProgramOutcome& outcome) {
  // Flushed before the test for a break, which returns early and would leave an unfinished line
  // unwritten.
  flushReport();
  if (outcome.exitCode == platform::BreakExitCode) {
    return;
  }
  while (!closed_) {
    const int64_t untilChange = catchUpAndPresent(pc);
    // Resizes and exposures are handled inside the wait but count as Nothing, so they do not end
    // the show.
    if (waitForEvents(pc, untilChange) == Typed::Something) {
      break;
    }
  }
}

int64_t WindowHost::catchUpAndPresent(platform::EmulatedPc& pc) {
  // The clock moves before the capture, so that the frame and the refresh index used below belong
  // to the same moment.
  pc.clock().moveTo(wallMicros());
  const platform::Frame frame = platform::captureFrame(pc);
  present(frame);
  const std::optional<uint64_t> change = nextBlinkChange(frame, pc.clock().refreshIndex());
  if (!change) {
    return -1;
  }
  const uint64_t due = MachineClock::refreshStartMicros(*change);
  // Read again because presenting took time. With a change due at 5000 and the wall at 4200 the
  // result is 800; a change already due gives 0, so the caller does not sleep.
  const uint64_t wall = wallMicros();
  return due > wall ? static_cast<int64_t>(due - wall) : 0;
}

// Moving the start back makes wallMicros() jump ahead by `micros` without any sleep.
void WindowHost::advanceWallClock(uint64_t micros) { wallStart_ -= std::chrono::microseconds(micros); }

// An event ends the sleep early, so `micros` is an upper bound.
void WindowHost::sleepFor(platform::EmulatedPc& pc, uint64_t micros) {
  (void)waitForEvents(pc, static_cast<int64_t>(micros));
}

std::optional<uint64_t> WindowHost::nextBlinkChange(const platform::Frame& frame, uint64_t refresh) const {
  return raster::nextBlinkChange(frame, refresh);
}

WindowHost::Typed WindowHost::waitForEvents(platform::EmulatedPc& pc, int64_t timeoutMicros) {
  Typed typed = Typed::Nothing;
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeoutMs(timeoutMicros)) == 0) {
    return typed;
  }
  // The wait has already taken the first event off the queue, so it is handled before polling for
  // more.
  do {
    if (handle(pc, event) == Typed::Something) {
      typed = Typed::Something;
    }
  } while (SDL_PollEvent(&event) != 0);
  // Tested after the queue is drained, since handle() only notes the loss.
  if (windowLost()) {
    endByClosing(pc);
  }
  return typed;
}

void WindowHost::endByClosing(platform::EmulatedPc& pc) {
  // Closing the window (or SIGTERM, SIGINT or SIGHUP, each turned into a quit by
  // stop_signals.h) asks the program
  // to stop, as the operating system's break request.
  closed_ = true;
  pc.dos().requestBreak();
}

void WindowHost::whileBusy(platform::EmulatedPc& pc) {
  // The loader may read a huge file for minutes: between its reads the window answers, at
  // most once a refresh (a look costs SDL a round of the event queue), and shows what the
  // machine shows.
  const WallClock::time_point now = WallClock::now();
  if (now - lastBusyLook_ < std::chrono::microseconds(MachineClock::refreshStartMicros(1))) {
    return;
  }
  lastBusyLook_ = now;
  (void)waitForEvents(pc, 0);
  pacing_.whileBusy(pc, *this);
}

WindowHost::Typed WindowHost::handle(platform::EmulatedPc& pc, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      endByClosing(pc);
      return Typed::Nothing;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        window_.redraw();
      }
      return Typed::Nothing;
    case SDL_SYSWMEVENT:
      noticeLostWindow(event);  // acted on once the events are taken in
      return Typed::Nothing;
    case SDL_RENDER_TARGETS_RESET:
      window_.redraw();
      return Typed::Nothing;
    case SDL_RENDER_DEVICE_RESET:
      window_.recreateTextures(raster::ScreenPixelsView{pixels_.data(), raster::ScreenPixels});
      return Typed::Nothing;
    case SDL_KEYDOWN: {
      const KeyAction action = actionForKeyDown(event.key.keysym.sym, event.key.keysym.mod);
      switch (action.kind) {
        case KeyAction::Kind::None:
          return Typed::Nothing;
        case KeyAction::Kind::Key:
          pc.keyboard().press(action.key);
          return Typed::Something;
        case KeyAction::Kind::Break:
          pc.pressBreakKey();
          return Typed::Something;
        case KeyAction::Kind::ToggleFullScreen:
          if (event.key.repeat == 0) {  // a held key switches once
            window_.toggleFullScreen();
          }
          return Typed::Nothing;
      }
      return Typed::Nothing;
    }
    case SDL_TEXTINPUT: {
      std::array<platform::KeyStroke, sizeof(event.text.text)> keys{};
      const size_t count = keystrokesForText(event.text.text, keys);
      for (size_t i = 0; i < count; ++i) {
        pc.keyboard().press(keys[i]);
      }
      return count > 0 ? Typed::Something : Typed::Nothing;
    }
    default:
      return Typed::Nothing;
  }
}

void WindowHost::present(const platform::Frame& frame) {
  if (framePresented_ && raster::looksTheSame(frame, lastFrame_)) {
    return;
  }
  raster::drawFrame(frame, raster::ScreenPixelsView{pixels_.data(), raster::ScreenPixels});
  window_.show(raster::ScreenPixelsView{pixels_.data(), raster::ScreenPixels});
  lastFrame_ = frame;
  framePresented_ = true;
}

}  // namespace window
