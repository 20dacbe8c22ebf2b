// SPDX-License-Identifier: GPL-2.0-or-later
// Preloaded into the program under test: a terminal that refuses every change of its
// modes, as a hung-up line or a driver without the settings does (EIO).
#include <termios.h>

#include <cerrno>

extern "C" int tcsetattr(int /*fd*/, int /*optionalActions*/, const termios* /*modes*/) {
  errno = EIO;
  return -1;
}
