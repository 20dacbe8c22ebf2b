// The controlling terminal: its raw mode and the modes found at start, its size, and
// output that is never lost to EINTR or a short write.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

#include "frontends/terminal/frame_presenter.h"

namespace terminal {

class TerminalDevice {
 public:
  // Opens /dev/tty, not blocking on writes (a slow terminal must not hold the show up);
  // on failure returns false and says why in `error`.
  bool open(std::string& error);
  ~TerminalDevice();
  TerminalDevice() = default;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  int fd() const { return fd_; }
  // Raw input without echo, no signals from keys, no output processing.
  void enterRawMode();
  // The modes as found at start; input typed for the show and not read is discarded.
  void restoreModes();
  bool rawMode() const { return raw_; }
  // Falls back to 80x25 when the terminal does not know its size.
  TerminalSize size() const;
  // False once the terminal is gone (hung up); nothing is written after that.
  bool writeAll(std::string_view bytes);
  // Writes what the terminal takes now, without waiting; returns how many bytes it took.
  size_t writeAvailable(std::string_view bytes);
  bool lost() const { return lost_; }
  void markLost() { lost_ = true; }

 private:
  int fd_ = -1;
  termios original_{};
  bool raw_ = false;
  bool lost_ = false;
};

// Writes all of `bytes` to `fd`, retrying after EINTR and short writes. False on an error.
bool writeFully(int fd, std::string_view bytes);

}  // namespace terminal
