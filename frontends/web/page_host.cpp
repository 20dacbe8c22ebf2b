// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/web/page_host.h"

#include <algorithm>

#include "frontends/raster/blink_schedule.h"
#include "frontends/web/spoken_text.h"
#include "platform/emulated/machine_clock.h"

namespace web {

namespace {

using platform::MachineClock;

// The show time at which `frame`, shown at `refresh`, next changes by blinking alone.
uint64_t nextBlinkMicros(const platform::Frame& frame, uint64_t refresh) {
  const std::optional<uint64_t> change = raster::nextBlinkChange(frame, refresh);
  return change ? MachineClock::refreshStartMicros(*change) : Browser::NoDeadline;
}

}  // namespace

PageHost::PageHost(Browser& browser)
    : browser_(browser),
      fourByThreeRgb_(PictureWidth * raster::FourByThreeHeight * sizeof(platform::Rgb8)),
      rgba_(PictureWidth * raster::FourByThreeHeight * 4) {
  // The same resampling as the window's and quorbel-render's 4:3 pictures.
  fourByThree_.prepare(PictureWidth, raster::FourByThreeHeight);
}

void PageHost::setLook(Look look) {
  look_ = look;
  if (drawnFrame_) {
    drawPicture();
  }
}

ShowResult PageHost::play(const char* directory, platform::ProgramEntry entry) {
  pc_.emplace(this);
  pc_->dos().setCurrentDirectory(directory);
  running_ = true;
  abandonWanted_ = false;
  keyWaits_ = 0;
  bellPending_ = false;
  standardOutput_.clear();
  drawnFrame_.reset();
  spokenFrame_.reset();
  spoken_.clear();
  // The show's clock starts at the next frame, on the fresh screen of a machine just
  // switched on.
  frameMicros_ = browser_.awaitFrame(0);
  showLeadMicros_ = -static_cast<int64_t>(frameMicros_);
  pacing_ = {};
  present(platform::captureFrame(*pc_));

  ShowResult result{ShowResult::Ending::Abandoned, 0};
  try {
    if (!abandonWanted_) {
      const platform::ProgramOutcome outcome = platform::runProgram(*pc_, entry);
      result = {ShowResult::Ending::Exited, outcome.exitCode};
      // The screen as the program left it, with a report written after its console closed.
      // The cursor stands where a prompt would follow, shown.
      platform::Frame last = platform::captureFrame(*pc_);
      last.cursorBlinkOn = true;
      present(last);
    }
  } catch (const Abandoned&) {
    result = {ShowResult::Ending::Abandoned, 0};
  }
  running_ = false;
  abandonWanted_ = false;
  return result;
}

void PageHost::press(platform::KeyStroke stroke) {
  if (running_) {
    pc_->keyboard().press(stroke);
  }
}

void PageHost::pressBreak() {
  if (running_) {
    pc_->pressBreakKey();
  }
}

void PageHost::onRefresh(platform::EmulatedPc& pc) {
  holdIfFarBehind(pc.clock().nowMicros());
  // Ahead of the page's clock, the browser gets its frames until the clock has caught up
  // with the machine; at each the canvas shows the refresh due at its time.
  pacing_.onRefresh(pc, *this);
  // The page's sleeps are the browser's frames, which come whether the show waits for them
  // or not: it saves no wake by running ahead, and keeps the clock the hidden page holds.
  frontend::RefreshPacing::catchUp(pc, *this);
}

void PageHost::waitForKey(platform::EmulatedPc& pc) {
  frontend::RefreshPacing::catchUp(pc, *this);
  pacing_.keyWaitBegan(pc);
  bool counted = false;
  while (true) {
    // Nothing the machine does is waiting on its clock: it follows the wall clock.
    pc.clock().moveTo(showMicros());
    const uint64_t refresh = pc.clock().refreshIndex();
    const platform::Frame frame = platform::captureFrame(pc);
    present(frame);
    if (!counted) {
      ++keyWaits_;
      counted = true;
    }
    if (pc.keyWaitAnswered()) {
      break;
    }
    awaitShowTime(nextBlinkMicros(frame, refresh));
  }
  pacing_.keyWaitEnded(pc);
}

void PageHost::onBell(platform::EmulatedPc& /*pc*/) { bellPending_ = true; }

void PageHost::onConsoleClosed(platform::EmulatedPc& pc) { present(platform::captureFrame(pc)); }

bool PageHost::writeStandardOutput(char character) {
  standardOutput_.push_back(character);
  return false;  // and on the screen, as DOS shows a report when output is the console
}

void PageHost::whileBusy(platform::EmulatedPc& /*pc*/) {
  // The loader may read a large file for seconds on the page's one thread: once a
  // refresh's time has passed the browser gets its next frame, and with it the keys, a
  // break, or a newly chosen file.
  if (browser_.nowMicros() >= frameMicros_ + MachineClock::refreshStartMicros(1)) {
    awaitShowTime(0);
  }
}

uint64_t PageHost::showMicros() const {
  const int64_t show = static_cast<int64_t>(frameMicros_) + showLeadMicros_;
  return show > 0 ? static_cast<uint64_t>(show) : 0;
}

void PageHost::advanceWallClock(uint64_t micros) { showLeadMicros_ += static_cast<int64_t>(micros); }

void PageHost::sleepFor(platform::EmulatedPc& /*pc*/, uint64_t micros) {
  // Keys and breaks come in between frames: without a wait there is nothing to take in.
  if (micros > 0) {
    awaitShowTime(showMicros() + micros);
  }
}

std::optional<uint64_t> PageHost::nextBlinkChange(const platform::Frame& frame, uint64_t refresh) const {
  return raster::nextBlinkChange(frame, refresh);
}

void PageHost::awaitShowTime(uint64_t dueMicros) {
  uint64_t dueWall = Browser::NoDeadline;
  if (dueMicros != Browser::NoDeadline) {
    const int64_t due = static_cast<int64_t>(dueMicros) - showLeadMicros_;
    dueWall = due > 0 ? static_cast<uint64_t>(due) : 0;
  }
  frameMicros_ = std::max(frameMicros_, browser_.awaitFrame(dueWall));
  if (abandonWanted_) {
    throw Abandoned{};
  }
}

void PageHost::holdIfFarBehind(uint64_t machineMicros) {
  if (showMicros() > machineMicros + MaxLagMicros) {
    showLeadMicros_ = static_cast<int64_t>(machineMicros) - static_cast<int64_t>(frameMicros_);
  }
}

void PageHost::present(const platform::Frame& frame) {
  if (bellPending_) {
    bellPending_ = false;
    browser_.beep();
  }
  if (drawnFrame_ && raster::looksTheSame(*drawnFrame_, frame)) {
    return;
  }
  raster::drawFrame(frame, rgb_);
  drawPicture();
  drawnFrame_ = frame;
  announceWords(frame);
}

void PageHost::drawPicture() {
  const size_t height = pictureHeight(look_);
  const auto* rgb = reinterpret_cast<const uint8_t*>(rgb_.data());
  if (look_ == Look::FourByThree) {
    fourByThree_.resample(rgb_, fourByThreeRgb_.data(), PictureWidth * sizeof(platform::Rgb8));
    rgb = fourByThreeRgb_.data();
  }
  const size_t pixels = PictureWidth * height;
  for (size_t pixel = 0; pixel < pixels; ++pixel) {
    rgba_[pixel * 4 + 0] = rgb[pixel * 3 + 0];
    rgba_[pixel * 4 + 1] = rgb[pixel * 3 + 1];
    rgba_[pixel * 4 + 2] = rgb[pixel * 3 + 2];
    rgba_[pixel * 4 + 3] = 0xFF;
  }
  browser_.drawScreen(std::span<const uint8_t>(rgba_.data(), pixels * 4), height);
}

void PageHost::announceWords(const platform::Frame& frame) {
  if (spokenFrame_ && spokenFrame_->cells == frame.cells) {
    return;
  }
  // A line step of the pager says only the line that came into view, not the page again.
  const std::optional<std::string> stepped = spokenFrame_ ? steppedText(*spokenFrame_, frame) : std::nullopt;
  spokenFrame_ = frame;
  if (stepped) {
    spoken_ = spokenText(frame);
    browser_.announce(*stepped);
    return;
  }
  // A cleared screen between two others says nothing: the words last read still stand.
  std::string words = spokenText(frame);
  if (!words.empty() && words != spoken_) {
    spoken_ = std::move(words);
    browser_.announce(spoken_);
  }
}

}  // namespace web
