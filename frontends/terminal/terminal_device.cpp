// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/terminal/terminal_device.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "frontends/terminal/bounded_write.h"
#include "frontends/terminal/signal_handling.h"

namespace terminal {

namespace {

// The slaves of Unix 98 pseudo-terminals have the major numbers 136 to 143 (the kernel's
// Documentation/admin-guide/devices.txt). /dev/tty is a device of its own (5, 0): TIOCGDEV
// tells the number of the terminal behind it (the kernel's drivers/tty/tty_io.c,
// tty_ioctl). A remote login names itself in the environment sshd(8) sets; its keys cross
// a network that may split them.
bool isLocalPseudoTerminal(int fd) {
  unsigned int device = 0;
  if (::ioctl(fd, TIOCGDEV, &device) != 0) {
    return false;
  }
  const unsigned deviceMajor = major(device);
  const bool pseudoTerminal = deviceMajor >= 136 && deviceMajor <= 143;
  const bool remote = std::getenv("SSH_CONNECTION") != nullptr || std::getenv("SSH_TTY") != nullptr;
  return pseudoTerminal && !remote;
}

}  // namespace

bool TerminalDevice::open(std::string& error) {
  fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) {
    error = std::string("there is no terminal to play in (/dev/tty: ") + std::strerror(errno) + ")";
    return false;
  }
  if (::tcgetattr(fd_, &original_) != 0) {
    error = std::string("/dev/tty is not a terminal (") + std::strerror(errno) + ")";
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  keysArriveWhole_ = isLocalPseudoTerminal(fd_);
  return true;
}

TerminalDevice::~TerminalDevice() {
  if (fd_ >= 0) {
    restoreModes();
    (void)waitUntilSent();
    ::close(fd_);
  }
}

TerminalDevice::Standing TerminalDevice::standing() const {
  const pid_t foreground = ::tcgetpgrp(fd_);
  if (foreground < 0) {
    standing_ = Standing::Gone;
  } else {
    standing_ = foreground == ::getpgrp() ? Standing::Foreground : Standing::Background;
  }
  return standing_;
}

bool TerminalDevice::enterRawMode() {
  if (standing() != Standing::Foreground) {
    return false;
  }
  termios raw = original_;
  // Input: no break turned into SIGINT or NUL, no parity marks or eighth bit stripped, CR
  // and LF left as typed, no XON/XOFF flow control (Ctrl-S and Ctrl-Q are keys).
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  // Output: no post-processing, so LF is not turned into CR LF behind the presenter's back.
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // Local: no echo, no line editing (bytes arrive one by one), no signals from Ctrl-C,
  // Ctrl-Z or Ctrl-\ (the show reads them as keys), no Ctrl-V literal-next.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // Eight data bits, no parity.
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // A read returns as soon as one byte is there; waiting is left to poll.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Keys typed before now (even before the program started) stay: they are the show's.
  modeError_ = setModes(raw, false);
  if (modeError_ != 0) {
    return false;
  }
  raw_ = true;
  armCrashRestore(fd_, original_);
  return true;
}

void TerminalDevice::restoreModes() {
  if (!raw_ || standing() != Standing::Foreground) {
    return;
  }
  raw_ = false;
  (void)setModes(original_, true);  // on the way out: nothing is left to do if it fails
  disarmCrashRestore();
}

int TerminalDevice::setModes(const termios& modes, bool discardInput) const {
  // On the way out, input typed for the show and not read is discarded, as TCSAFLUSH would,
  // so that the shell does not take it. But TCSAFLUSH also waits until the terminal read
  // all output, and a terminal that stopped reading would hold the show there for good;
  // the output was processed as it was written, so changing the modes at once changes
  // nothing of it.
  if (discardInput) {
    (void)::tcflush(fd_, TCIFLUSH);
  }
  while (::tcsetattr(fd_, TCSANOW, &modes) != 0) {
    if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

TerminalSize TerminalDevice::size() const {
  winsize window{};
  if (::ioctl(fd_, TIOCGWINSZ, &window) != 0 || window.ws_col == 0 || window.ws_row == 0) {
    return {FramePresenter::ScreenColumns, FramePresenter::ScreenRows};
  }
  return {window.ws_col, window.ws_row};
}

size_t TerminalDevice::writeAvailable(std::string_view bytes) {
  if (standing_ == Standing::Background) {
    return bytes.size();  // never drawn: the screen is drawn anew on the way back
  }
  size_t taken = 0;
  while (!lost_ && taken < bytes.size()) {
    const ssize_t written = ::write(fd_, bytes.data() + taken, bytes.size() - taken);
    if (written > 0) {
      taken += static_cast<size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else if (written < 0 && errno == EIO && standing() == Standing::Background) {
      // With TOSTOP set, a write from a background job that cannot be stopped is refused
      // (POSIX.1-2017, 11.1.4 Terminal Access Control); the screen is drawn anew on the
      // way back.
      return bytes.size();
    } else {
      lost_ = true;
    }
  }
  return taken;
}

size_t TerminalDevice::queuedOutput() const { return queuedBytes(fd_).value_or(0); }

unsigned TerminalDevice::outputBitsPerSecond() const { return terminal::outputBitsPerSecond(fd_); }

DrainOutcome TerminalDevice::waitUntilSent() const {
  // From the background what is queued may be the shell's, and a terminal that hung up
  // has thrown its queue away.
  if (lost_ || standing() != Standing::Foreground) {
    return DrainOutcome::Gone;
  }
  return terminal::waitUntilSent(fd_);
}

bool TerminalDevice::discardQueuedOutput() const { return !lost_ && ::tcflush(fd_, TCOFLUSH) == 0; }

bool TerminalDevice::writeAll(std::string_view bytes) {
  if (lost_ || standing() == Standing::Background) {
    return false;
  }
  const WriteOutcome outcome = writeBounded(fd_, bytes);
  if (outcome == WriteOutcome::Failed) {
    lost_ = true;
  }
  return outcome == WriteOutcome::Complete;
}

}  // namespace terminal
