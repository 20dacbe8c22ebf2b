// SPDX-License-Identifier: GPL-2.0-or-later
// The way out waits for what the terminal's device still holds to be sent. The exit of a
// session leader hangs its terminal up (any but a pseudo-terminal: disassociate_ctty in
// the kernel's drivers/tty/tty_jobctrl.c), as it does for a show run as a serial line's
// login program, and a hang-up throws away what is queued for the line
// (tty_ldisc_hangup, drivers/tty/tty_ldisc.c) and shuts the port down with its transmit
// FIFO (uart_hangup, drivers/tty/serial/serial_core.c); and where the show leads no
// session, the shell's prompt would come before its last screen is through.
//
// The wait is bounded: by how long the line's speed needs for what was queued, with a
// margin, and by a few seconds at most; and it ends as soon as the line carries nothing for
// a while, as a line held by flow control (XOFF) or a terminal that stopped reading does.
// A device that no longer answers (hung up) is not waited for at all.
//
// Only async-signal-safe calls are made (signal-safety(7): ioctl, clock_gettime,
// nanosleep), and nothing is allocated: a handler of an ending signal may wait too.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace terminal {

// What a device still has to send.
struct OutputQueue {
  size_t bytes = 0;           // queued for the line (TIOCOUTQ, tty_ioctl(4))
  bool transmitting = false;  // the transmitter still sends bytes it took from the queue
};

// What the wait asks of the device and of the clock: the device's own in the program, a
// fake in the tests.
class DrainingDevice {
 public:
  using Clock = std::chrono::steady_clock;
  // What is still to be sent; nullopt when the device no longer answers (hung up: EIO).
  virtual std::optional<OutputQueue> look() = 0;
  virtual Clock::time_point now() = 0;
  virtual void sleepFor(Clock::duration duration) = 0;

 protected:
  DrainingDevice() = default;
  ~DrainingDevice() = default;
  DrainingDevice(const DrainingDevice&) = default;
  DrainingDevice& operator=(const DrainingDevice&) = default;
};

enum class DrainOutcome : uint8_t {
  Sent,    // nothing is left to send
  GaveUp,  // the line stopped carrying bytes, or took longer than its speed allows
  Gone,    // the device no longer answers
};

// The longest the way out waits, whatever is queued and however slow the line.
inline constexpr std::chrono::seconds LongestDrain{8};
// How long between two looks at the queue.
inline constexpr std::chrono::milliseconds DrainLookInterval{10};

// Waits until `device` has sent what it holds, at the most as long as said above, for a
// line of `bitsPerSecond` (0: not known). A device with nothing queued is not waited for.
DrainOutcome waitUntilSent(DrainingDevice& device, unsigned bitsPerSecond);

// The same for the terminal open as `fd`: its queue (TIOCOUTQ), its transmitter where the
// device tells (TIOCSERGETLSR: a serial port's), at its output speed.
DrainOutcome waitUntilSent(int fd);

// What the terminal open as `fd` holds queued for its line (TIOCOUTQ, tty_ioctl(4)); nullopt
// where the device cannot tell, or no longer answers (hung up: EIO).
std::optional<size_t> queuedBytes(int fd);

// The output speed termios sets for `fd` (cfgetospeed, termios(3)) in bits a second; 0
// where it names none.
unsigned outputBitsPerSecond(int fd);

}  // namespace terminal
