// SPDX-License-Identifier: GPL-2.0-or-later
// The controlling terminal: its raw mode and the modes found at start, its size, and
// output that is never lost to EINTR or a short write, nor held by a terminal that stopped
// reading.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "frontends/terminal/frame_presenter.h"
#include "frontends/terminal/output_drain.h"

namespace terminal {

class TerminalDevice {
 public:
  // Opens /dev/tty, not blocking on writes (a slow terminal must not hold the show up);
  // on failure returns false and says why in `error`.
  bool open(std::string& error);
  // Gives the modes back and lets the terminal send what it still holds (waitUntilSent),
  // the last thing the program writes there, before it lets go of it.
  ~TerminalDevice();
  TerminalDevice() = default;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  int fd() const { return fd_; }
  // Whether this process group owns the terminal. Only the foreground may change the
  // terminal's modes or write to it: from the background the first would stop the process
  // (or, with SIGTTOU ignored, spoil the shell's modes) and the second would draw over the
  // shell. A terminal that no longer answers (hung up) is Gone.
  enum class Standing : uint8_t { Foreground, Background, Gone };
  Standing standing() const;
  // The standing as last looked at (by standing()), without asking the terminal again:
  // a write takes it, so that the look costs no system call per frame.
  Standing lastStanding() const { return standing_; }
  // Raw input without echo, no signals from keys, no output processing; false (nothing
  // done) in the background, or when the terminal refused the modes (modeError). Input
  // typed before, and not read yet, is kept for the show.
  bool enterRawMode();
  // Why the terminal refused the raw modes (an errno value), 0 when it did not.
  int modeError() const { return modeError_; }
  // The modes as found at start; input typed for the show and not read is discarded.
  // Nothing is done in the background.
  void restoreModes();
  bool rawMode() const { return raw_; }
  // Falls back to 80x25 when the terminal does not know its size.
  TerminalSize size() const;
  // Writes `bytes` while the terminal takes them (writeBounded); false when some were
  // dropped. Once the terminal is gone (hung up) nothing is written; in the background
  // nothing is written either, and false returned.
  bool writeAll(std::string_view bytes);
  // Writes what the terminal takes now, without waiting; returns how many bytes it took.
  // It goes by the last standing seen; a write the terminal refuses for the background
  // (EIO) is dropped as one from the background is, and does not lose the terminal.
  size_t writeAvailable(std::string_view bytes);
  // Bytes written and not yet sent, where the device counts them (TIOCOUTQ, tty_ioctl(4));
  // a pseudo-terminal, and a device that cannot tell, says 0.
  size_t queuedOutput() const;
  // The line's output speed in bits a second, as termios sets it (cfgetospeed, termios(3));
  // 0 where it names none. Only a device that counts its queue carries bytes at that speed:
  // a pseudo-terminal keeps whatever speed it was given.
  unsigned outputBitsPerSecond() const;
  // Waits, bounded (output_drain.h), until what was written is sent; not in the background
  // (Gone), nor once the terminal is lost.
  DrainOutcome waitUntilSent() const;
  // Throws away what was written and not yet sent (tcflush TCOFLUSH, termios(3)): on a
  // pseudo-terminal what the other side has not yet taken into its line discipline's read
  // buffer, on a serial line the driver's queue. False when the device refused.
  bool discardQueuedOutput() const;
  // Whether each key's bytes arrive together, in one read: on a pseudo-terminal of this
  // machine, where a terminal emulator (or tmux, or GNU screen) writes a key's whole
  // sequence at once, and not over a remote login or a serial line, which may split it.
  bool keysArriveWhole() const { return keysArriveWhole_; }
  bool lost() const { return lost_; }
  void markLost() { lost_ = true; }

 private:
  // 0, or the errno value of a failure other than EINTR. Input not yet read is discarded
  // first when `discardInput`.
  int setModes(const termios& modes, bool discardInput) const;

  int fd_ = -1;
  mutable Standing standing_ = Standing::Foreground;
  termios original_{};
  bool raw_ = false;
  bool keysArriveWhole_ = false;
  bool lost_ = false;
  int modeError_ = 0;
};

}  // namespace terminal
