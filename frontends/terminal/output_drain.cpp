// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/terminal/output_drain.h"

#include <sys/ioctl.h>
#include <termios.h>

#include <algorithm>
#include <ctime>

namespace terminal {

namespace {

using Clock = DrainingDevice::Clock;

// A byte on the line: a start bit, 8 data bits and a stop bit. A parity bit or a second
// stop bit make it longer, which the margin below covers.
constexpr unsigned BitsPerByte = 10;
// What the line is given beyond what its speed needs for the queue: half as long again,
// and this much for the transmitter's last bytes and a busy machine.
constexpr std::chrono::milliseconds DrainMargin{500};
// A queue that has not shrunk for this long is held: by flow control, or by a terminal
// that stopped reading. The driver fills the UART's transmit FIFO at once (16 bytes on a
// 16550A), so that the queue falls in such steps: on a slow line the limit is that of 32
// bytes, twice such a step.
constexpr std::chrono::milliseconds ShortestStall{500};
constexpr unsigned StallBytes = 32;

Clock::duration lineTime(size_t bytes, unsigned bitsPerSecond) {
  const double seconds = static_cast<double>(bytes) * BitsPerByte / bitsPerSecond;
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

Clock::duration allowance(size_t bytes, unsigned bitsPerSecond) {
  if (bitsPerSecond == 0) {
    return LongestDrain;
  }
  const Clock::duration needed = lineTime(bytes, bitsPerSecond);
  return std::min<Clock::duration>(LongestDrain, needed + needed / 2 + DrainMargin);
}

Clock::duration stallLimit(unsigned bitsPerSecond) {
  if (bitsPerSecond == 0) {
    return ShortestStall;
  }
  return std::max<Clock::duration>(ShortestStall, lineTime(StallBytes, bitsPerSecond));
}

bool sent(const OutputQueue& queue) { return queue.bytes == 0 && !queue.transmitting; }

// A terminal's descriptor, with calls a signal handler may make.
class TerminalDescriptor final : public DrainingDevice {
 public:
  explicit TerminalDescriptor(int fd) : fd_(fd) {}

  std::optional<OutputQueue> look() override {
    const std::optional<size_t> queued = queuedBytes(fd_);
    if (!queued) {
      return std::nullopt;
    }
    // A serial port tells whether its transmitter is through (uart_get_lsr_info in the
    // kernel's drivers/tty/serial/serial_core.c); any other device says nothing of one.
    unsigned int lineStatus = 0;
    const bool transmitting = ::ioctl(fd_, TIOCSERGETLSR, &lineStatus) == 0 && (lineStatus & TIOCSER_TEMT) == 0;
    return OutputQueue{*queued, transmitting};
  }

  Clock::time_point now() override { return Clock::now(); }

  void sleepFor(Clock::duration duration) override {
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count();
    const timespec pause{static_cast<time_t>(nanoseconds / 1'000'000'000),
                         static_cast<long>(nanoseconds % 1'000'000'000)};
    (void)::nanosleep(&pause, nullptr);  // cut short by a signal: the next look is only sooner
  }

 private:
  int fd_;
};

}  // namespace

DrainOutcome waitUntilSent(DrainingDevice& device, unsigned bitsPerSecond) {
  std::optional<OutputQueue> queue = device.look();
  if (!queue) {
    return DrainOutcome::Gone;
  }
  const Clock::time_point start = device.now();
  const Clock::time_point due = start + allowance(queue->bytes, bitsPerSecond);
  const Clock::duration stall = stallLimit(bitsPerSecond);
  Clock::time_point lastProgress = start;
  size_t fewest = queue->bytes;
  while (!sent(*queue)) {
    const Clock::time_point now = device.now();
    if (now >= due || now - lastProgress >= stall) {
      return DrainOutcome::GaveUp;
    }
    device.sleepFor(DrainLookInterval);
    queue = device.look();
    if (!queue) {
      return DrainOutcome::Gone;
    }
    if (queue->bytes < fewest) {
      fewest = queue->bytes;
      lastProgress = device.now();
    }
  }
  return DrainOutcome::Sent;
}

DrainOutcome waitUntilSent(int fd) {
  TerminalDescriptor device(fd);
  return waitUntilSent(device, outputBitsPerSecond(fd));
}

std::optional<size_t> queuedBytes(int fd) {
  int queued = 0;
  if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued < 0) {
    return std::nullopt;
  }
  return static_cast<size_t>(queued);
}

unsigned outputBitsPerSecond(int fd) {
  termios modes{};
  if (::tcgetattr(fd, &modes) != 0) {
    return 0;
  }
  struct Speed {
    speed_t code;
    unsigned bits;
  };
  static constexpr Speed Speeds[] = {{B300, 300},       {B1200, 1200},     {B2400, 2400},     {B4800, 4800},
                                     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},   {B57600, 57600},
                                     {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600}};
  const speed_t code = ::cfgetospeed(&modes);
  for (const Speed& speed : Speeds) {
    if (speed.code == code) {
      return speed.bits;
    }
  }
  return 0;
}

}  // namespace terminal
