// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/terminal/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>

#include "frontends/terminal/bounded_write.h"
#include "frontends/terminal/escape_sequences.h"
#include "frontends/terminal/signal_handling.h"
#include "platform/emulated/machine_clock.h"
#include "platform/text_mode.h"

namespace terminal {

namespace {

using platform::MachineClock;

// A background job learns of its return to the foreground from the SIGCONT that a shell's
// fg sends; this look now and then is for a terminal handed over without one.
constexpr int BackgroundRecheckMs = 500;

// On a slow link a frame that takes longer than this to carry is stale before it stands
// complete: a fade's steps come every refresh or two. It is held instead, and goes out
// only if the screen stands still long enough for it to be seen (a caption), or whole as
// the screen a key answers.
constexpr std::chrono::milliseconds LongestFrameOnTheLink{250};
constexpr std::chrono::milliseconds StillLongEnough{500};

// The blink of cells is the only change the machine makes by itself (the terminal's own
// cursor stands in for the emulated one and blinks as the terminal likes): the first
// refresh after `refresh` at which blinking cells change phase.
uint64_t nextCellBlinkChange(uint64_t refresh) {
  constexpr uint64_t Period = platform::CellBlinkHalfPeriodRefreshes;
  return (refresh / Period + 1) * Period;
}

}  // namespace

TerminalHost::TerminalHost(TerminalDevice& device, TerminalCapabilities capabilities)
    : device_(device),
      presenter_(device.size(), capabilities),
      wallStart_(WallClock::now()),
      lastInputAt_(wallStart_),
      presenterBefore_(presenter_) {
  output_.reserve(size_t{64} * 1024);
  unsent_.reserve(size_t{64} * 1024);
  if (!armCrashPaletteRestore(presenter_.crashRestore())) {
    // Each slot as it was does not fit: the terminal's own palette, all slots at once.
    std::string reset;
    escape::paletteReset(reset);
    (void)armCrashPaletteRestore(reset);
  }
  // Started as a background job, the show waits for the foreground before it touches the
  // terminal (holdWhileInBackground).
  // In raw mode already for the start-up queries.
  if (device_.rawMode() || device_.enterRawMode()) {
    begin();
  } else {
    suspended_ = true;
  }
}

void TerminalHost::takeEarlyInput(platform::EmulatedPc& pc, std::string_view bytes) {
  for (const char byte : bytes) {
    deliver(pc, decoder_.feed(static_cast<uint8_t>(byte)));
  }
  lastInputAt_ = WallClock::now();
}

void TerminalHost::queriesSent(const std::vector<std::string>& writes) {
  for (const std::string& write : writes) {
    decoder_.queriesSent(write);
  }
}

uint64_t TerminalHost::wallMicros() const {
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(WallClock::now() - wallStart_);
  return elapsed.count() > 0 ? static_cast<uint64_t>(elapsed.count()) : 0;
}

void TerminalHost::onRefresh(platform::EmulatedPc& pc) {
  handleSignals(pc);
  pacing_.onRefresh(pc, *this);
}

void TerminalHost::waitForKey(platform::EmulatedPc& pc) {
  handleSignals(pc);
  frontend::RefreshPacing::catchUp(pc, *this);
  pc.clock().moveTo(wallMicros());
  present(platform::captureFrame(pc));
  pacing_.keyWaitBegan(pc);
  while (!pc.keyWaitAnswered()) {
    holdWhileInBackground(pc);
    if (pc.keyWaitAnswered()) {
      break;
    }
    // Nothing changes by itself unless a cell on the screen blinks: then sleep until a key.
    int64_t timeoutMicros = -1;
    if (const std::optional<uint64_t> change = nextBlinkChange(lastFrame_, pc.clock().refreshIndex())) {
      const uint64_t blinkDue = MachineClock::refreshStartMicros(*change);
      const uint64_t wall = wallMicros();
      timeoutMicros = blinkDue > wall ? static_cast<int64_t>(blinkDue - wall) : 0;
    }
    pollOnce(pc, timeoutMicros);
    pc.clock().moveTo(wallMicros());
    present(platform::captureFrame(pc));
  }
  pacing_.keyWaitEnded(pc);
}

void TerminalHost::onKeyRead(platform::EmulatedPc& pc) {
  // Where the link keeps up, the refreshes show this screen as they show every other.
  if (suspended_ || released_ || device_.lost() || (!backlog_.slow() && !frameWaiting_ && unsent_.empty())) {
    return;
  }
  platform::Frame frame = platform::captureFrame(pc);
  platform::setBlinkPhases(frame, pc.clock().refreshIndex());
  if (frame != lastFrame_) {
    standingSince_ = WallClock::now();
  }
  lastFrame_ = frame;
  framePresented_ = true;
  presentWhole(lastFrame_);
  wholeEndsAt_ = backlog_.takenInAll() + unsent_.size();
}

bool TerminalHost::discardStaleOutput() {
  const WallClock::time_point now = WallClock::now();
  if (!backlog_.stale(now, wholeEndsAt_) || !device_.discardQueuedOutput()) {
    return false;
  }
  backlog_.discarded(now);
  // The discard may have cut a sequence or a character short: CAN ends it, and the screen
  // is drawn anew from a clear one.
  unsent_.assign(1, escape::Cancel);
  presenter_.invalidate();
  presentWhole(lastFrame_);
  // Thrown away in turn, it would only be drawn anew again.
  wholeEndsAt_ = backlog_.takenInAll() + unsent_.size();
  return true;
}

void TerminalHost::presentWhole(const platform::Frame& frame) {
  frameWaiting_ = false;
  heldForTheLink_ = false;
  const size_t before = unsent_.size();
  if (bellPending_) {
    unsent_.push_back('\a');
    bellPending_ = false;
  }
  presenter_.present(frame, unsent_);
  lastPresentChanged_ = unsent_.size() != before;
  if (!unsent_.empty()) {
    sendUnsent();
  }
}

bool TerminalHost::tooCostlyForTheLink() const {
  const double linkSeconds = static_cast<double>(output_.size()) / backlog_.bytesPerSecond();
  return linkSeconds > std::chrono::duration<double>(LongestFrameOnTheLink).count() &&
         WallClock::now() - standingSince_ < StillLongEnough;
}

void TerminalHost::whileBusy(platform::EmulatedPc& pc) {
  holdWhileInBackground(pc);
  pollOnce(pc, 0);
  pacing_.whileBusy(pc, *this);
}

void TerminalHost::onBell(platform::EmulatedPc& /*pc*/) { bellPending_ = true; }

void TerminalHost::onConsoleClosed(platform::EmulatedPc& pc) {
  if (suspended_) {
    // Ended while stopped or in the background: the terminal was given back already.
    released_ = true;
    return;
  }
  // The machine may have run on ahead through refreshes that changed nothing on the
  // terminal; the last screen shows at its own time, or at once on a break request.
  frontend::RefreshPacing::catchUp(pc, *this);
  const platform::Frame frame = platform::captureFrame(pc);
  presenter_.present(frame, unsent_);
  release(frame);
}

bool TerminalHost::writeStandardOutput(char character) {
  report_.push_back(character);
  if (character == '\n') {
    (void)writeBounded(STDOUT_FILENO, report_);
    report_.clear();
  }
  return true;
}

void TerminalHost::finish() {
  if (!report_.empty()) {
    (void)writeBounded(STDOUT_FILENO, report_);
    report_.clear();
  }
  if (!released_ && !suspended_) {
    if (frameWaiting_) {
      presenter_.present(lastFrame_, unsent_);
    }
    release(lastFrame_);
  }
}

void TerminalHost::release(const platform::Frame& frame) {
  // One bounded write after what is still unsent: a terminal that stopped reading costs
  // the way out one wait, not one for each part.
  presenter_.release(frame, unsent_);
  if (!device_.writeAll(unsent_) && !device_.lost()) {
    // Cut off, perhaps inside a sequence: what ends it and the plainest give-back, if the
    // terminal takes them now, so that it is left usable once it reads again.
    unsent_.assign(escape::CrashRestore);
    unsent_.append(presenter_.crashRestore());
    (void)device_.writeAvailable(unsent_);
  }
  unsent_.clear();
  // What went out answers the show's last key, and the rest of the way out (the modes, the
  // process's end) may wait for it: a moment's sleep lets the terminal's side, or the
  // kernel's worker that carries the bytes to it, run first where it shares this processor,
  // rather than once the process has ended (a millisecond or more, on a busy machine).
  const timespec moment{0, 1000};
  (void)::nanosleep(&moment, nullptr);
  device_.restoreModes();
  released_ = true;
}

void TerminalHost::advanceWallClock(uint64_t micros) { wallStart_ -= std::chrono::microseconds(micros); }

void TerminalHost::sleepFor(platform::EmulatedPc& pc, uint64_t micros) {
  holdWhileInBackground(pc);
  holdWhileTooSmall(pc);
  pollOnce(pc, pc.dos().breakRequested() ? 0 : static_cast<int64_t>(micros));
}

std::optional<uint64_t> TerminalHost::nextBlinkChange(const platform::Frame& frame, uint64_t refresh) const {
  if (!presenter_.blinkShows(frame)) {
    return std::nullopt;
  }
  return nextCellBlinkChange(refresh);
}

void TerminalHost::pollOnce(platform::EmulatedPc& pc, int64_t timeoutMicros) {
  const int decoderTimeoutMs = decoder_.pendingTimeoutMs();
  if (decoderTimeoutMs >= 0) {
    const WallClock::time_point decoderDue = lastInputAt_ + std::chrono::milliseconds(decoderTimeoutMs);
    const auto untilDue = std::chrono::duration_cast<std::chrono::microseconds>(decoderDue - WallClock::now());
    const int64_t dueMicros = std::max<int64_t>(0, untilDue.count());
    if (timeoutMicros < 0 || dueMicros < timeoutMicros) {
      timeoutMicros = dueMicros;
    }
  }
  // A frame held for a slow link goes out once the link has carried the one before, or
  // one too costly for it once it has stood still long enough.
  const bool frameHeld = frameWaiting_ && unsent_.empty() && !suspended_;
  if (frameHeld) {
    const WallClock::time_point now = WallClock::now();
    const WallClock::time_point ready =
        heldForTheLink_ ? std::max(backlog_.readyAt(now), standingSince_ + StillLongEnough) : backlog_.readyAt(now);
    const auto untilReady = std::chrono::duration_cast<std::chrono::microseconds>(ready - now);
    const int64_t readyMicros = std::max<int64_t>(0, untilReady.count());
    if (timeoutMicros < 0 || readyMicros < timeoutMicros) {
      timeoutMicros = readyMicros;
    }
  }
  const auto writing = static_cast<short>(unsent_.empty() ? 0 : POLLOUT);
  pollfd ready{device_.lost() ? -1 : device_.fd(), static_cast<short>(POLLIN | writing), 0};
  timespec timeout{static_cast<time_t>(timeoutMicros / 1'000'000), static_cast<long>(timeoutMicros % 1'000'000) * 1000};
  const int result = ::ppoll(&ready, 1, timeoutMicros < 0 ? nullptr : &timeout, &sleepingSignalMask());
  if (result > 0) {
    if ((ready.revents & POLLIN) != 0) {
      readInput(pc);
    } else if ((ready.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      lose(pc);
    }
    if ((ready.revents & POLLOUT) != 0) {
      sendUnsent();
      if (unsent_.empty() && frameWaiting_) {
        present(lastFrame_);
      }
    }
  }
  if (frameHeld && frameWaiting_ && unsent_.empty() && !backlog_.full(WallClock::now())) {
    present(lastFrame_);
  }
  // Due by the last byte, which may have come in this poll and begun a longer wait.
  if (decoder_.pendingTimeoutMs() >= 0 &&
      WallClock::now() >= lastInputAt_ + std::chrono::milliseconds(decoder_.pendingTimeoutMs())) {
    deliver(pc, decoder_.expire());
  }
  handleSignals(pc);
}

void TerminalHost::readInput(platform::EmulatedPc& pc) {
  std::array<uint8_t, 256> bytes{};
  const ssize_t count = ::read(device_.fd(), bytes.data(), bytes.size());
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
    return;
  }
  if (count < 0 && errno == EIO && device_.standing() == TerminalDevice::Standing::Background) {
    return;  // moved to the background between the look and the read: not a hang-up
  }
  if (count <= 0) {
    lose(pc);
    return;
  }
  for (ssize_t i = 0; i < count; ++i) {
    deliver(pc, decoder_.feed(bytes[static_cast<size_t>(i)]));
  }
  // A terminal on this machine writes a key's whole sequence at once, and a read takes all
  // of a write that is there: a read that ends on a lone ESC, with room to spare, ends on
  // the Esc key, which then needs no wait to be told from a sequence. Not so an answer
  // still due: a terminal may write it late and byte by byte, and its ESC waits as long
  // as on any other link for what follows.
  if (device_.keysArriveWhole() && static_cast<size_t>(count) < bytes.size() && decoder_.holdsLoneEscape() &&
      !decoder_.answersDue()) {
    deliver(pc, decoder_.expire());
  }
  lastInputAt_ = WallClock::now();
}

void TerminalHost::deliver(platform::EmulatedPc& pc, const InputEvents& events) {
  for (const InputEvent& event : events) {
    switch (event.kind) {
      case InputEvent::Kind::Key:
        pc.keyboard().press(event.key);
        break;
      case InputEvent::Kind::Break:
        pc.pressBreakKey();
        break;
      case InputEvent::Kind::Suspend:
        suspendWanted_ = true;
        break;
    }
  }
}

void TerminalHost::lose(platform::EmulatedPc& pc) {
  // The terminal hung up: nobody can see the show or answer it any more.
  if (!device_.lost()) {
    device_.markLost();
    pc.dos().requestBreak();
  }
}

void TerminalHost::handleSignals(platform::EmulatedPc& pc) {
  const PendingSignals pending = takePendingSignals();
  stopPending_ = stopPending_ || pending.stop;
  if (stopPending_) {
    pc.dos().requestBreak();
  }
  if (released_ || device_.lost() || stopPending_) {
    return;  // the show is ending: the terminal is left as it is until it is given back
  }
  if (pending.suspend || suspendWanted_) {
    suspendWanted_ = false;
    suspend(pc);
  } else if (pending.resumed) {
    // Continued after a stop we did not make: the terminal's modes and picture may be gone,
    // and the shell may have kept the terminal.
    takeTerminalBack(pc);
  } else if (pending.resized) {
    presenter_.resize(device_.size());
    if (framePresented_) {
      present(lastFrame_);
    }
  }
}

void TerminalHost::suspend(platform::EmulatedPc& pc) {
  presenter_.suspend(unsent_);
  device_.writeAll(unsent_);
  unsent_.clear();
  frameWaiting_ = false;
  device_.restoreModes();
  suspended_ = true;
  const WallClock::time_point stoppedAt = WallClock::now();
  stopProcess();
  // Continued. A shell's `kill %1` sends SIGTERM and then SIGCONT: a stop signal that came
  // with the continue ends the show, and the terminal stays the shell's.
  stopPending_ = awaitSignals(0).stop || stopPending_;
  // The machine's clock stood still while the process did.
  wallStart_ += WallClock::now() - stoppedAt;
  takeTerminalBack(pc);
}

void TerminalHost::holdWhileInBackground(platform::EmulatedPc& pc) {
  if (released_ || device_.lost() || stopPending_) {
    return;
  }
  // The terminal changes hands with a stop and a continue (SIGCONT, which takes the
  // terminal back), so the standing is asked anew only now and then: for a terminal
  // handed over without them.
  const WallClock::time_point now = WallClock::now();
  TerminalDevice::Standing standing = device_.lastStanding();
  if (suspended_ || now >= standingDue_) {
    standing = device_.standing();
    standingDue_ = now + std::chrono::milliseconds(BackgroundRecheckMs);
  }
  if (standing == TerminalDevice::Standing::Gone) {
    lose(pc);
  } else if (standing == TerminalDevice::Standing::Background || suspended_) {
    takeTerminalBack(pc);
  }
}

void TerminalHost::takeTerminalBack(platform::EmulatedPc& pc) {
  const WallClock::time_point heldAt = WallClock::now();
  TerminalDevice::Standing standing = device_.standing();
  while (standing == TerminalDevice::Standing::Background && !stopPending_) {
    const PendingSignals pending = awaitSignals(BackgroundRecheckMs);
    stopPending_ = stopPending_ || pending.stop;
    if (pending.suspend) {
      stopProcess();  // SIGTSTP from outside: a background job may be stopped too
    }
    standing = device_.standing();
  }
  wallStart_ += WallClock::now() - heldAt;
  lastInputAt_ = WallClock::now();
  if (stopPending_) {
    pc.dos().requestBreak();
    return;
  }
  if (standing == TerminalDevice::Standing::Gone) {
    lose(pc);
    return;
  }
  if (!device_.enterRawMode()) {
    if (device_.modeError() != 0) {
      lose(pc);  // a terminal that refuses its modes cannot play the show
    }
    return;  // back in the background at once: the next look waits again
  }
  suspended_ = false;
  presenter_.resize(device_.size());
  if (!begun_) {
    begin();
  }
  if (framePresented_) {
    present(lastFrame_);
  }
}

void TerminalHost::holdWhileTooSmall(platform::EmulatedPc& pc) {
  if (presenter_.fits()) {
    return;
  }
  present(platform::captureFrame(pc));  // the request to enlarge the terminal
  const WallClock::time_point heldAt = WallClock::now();
  while (!presenter_.fits() && !device_.lost() && !pc.keyboard().breakMarked() && !pc.dos().breakRequested()) {
    pollOnce(pc, -1);
  }
  wallStart_ += WallClock::now() - heldAt;
}

void TerminalHost::present(const platform::Frame& frame) {
  if (&frame != &lastFrame_) {
    if (frame != lastFrame_) {
      standingSince_ = WallClock::now();
    }
    lastFrame_ = frame;
  }
  framePresented_ = true;
  lastPresentChanged_ = true;  // unless it goes out now and finds nothing to change
  heldForTheLink_ = false;
  if (suspended_) {
    return;  // drawn when the terminal is taken back
  }
  if (!unsent_.empty() || backlog_.full(WallClock::now())) {
    frameWaiting_ = !discardStaleOutput();
    return;
  }
  output_.clear();
  const bool judged = backlog_.bytesPerSecond() > 0;
  if (judged) {
    presenterBefore_ = presenter_;
  }
  presenter_.present(frame, output_);
  if (judged && tooCostlyForTheLink()) {
    presenter_ = presenterBefore_;
    frameWaiting_ = true;
    heldForTheLink_ = true;
    return;
  }
  frameWaiting_ = false;
  if (bellPending_) {
    output_.insert(output_.begin(), '\a');
    bellPending_ = false;
  }
  lastPresentChanged_ = !output_.empty();
  if (!output_.empty()) {
    unsent_.swap(output_);
    sendUnsent();
  }
}

bool TerminalHost::presentWouldChange(const platform::Frame& frame) const {
  // A frame held for a slow link or for the terminal's return is replaced by the newest,
  // and a bell goes out with the next present.
  return suspended_ || frameWaiting_ || bellPending_ || presenter_.wouldChange(frame);
}

void TerminalHost::sendUnsent() {
  const size_t offered = unsent_.size();
  const size_t taken = device_.writeAvailable(unsent_);
  unsent_.erase(0, taken);
  if (device_.lost()) {
    unsent_.clear();
    return;
  }
  const WallClock::time_point now = WallClock::now();
  backlog_.taken(taken, taken < offered, now);
  if (backlog_.slow()) {
    const bool counted = backlog_.reports();
    backlog_.reported(device_.queuedOutput(), now);  // one call a write, on slow links only
    if (!counted && backlog_.reports()) {
      // A serial line: its speed is the link's, ten bits a byte with start and stop bits.
      backlog_.lineRate(device_.outputBitsPerSecond() / 10.0);
    }
  }
}

void TerminalHost::begin() {
  // Queued as a frame's bytes are, so that a terminal slow from the start holds nothing.
  presenter_.begin(unsent_);
  begun_ = true;
  sendUnsent();
}

}  // namespace terminal
