// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/window/stop_signals.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <thread>

namespace window {

namespace {

volatile sig_atomic_t wakeFd = -1;  // the writing end of the watchdog's pipe

void onStopSignal(int /*signalNumber*/) {
  const int savedErrno = errno;
  const char byte = 1;
  // Non-blocking: with the pipe full the watchdog is awake already.
  (void)!::write(wakeFd, &byte, 1);
  errno = savedErrno;
}

void askToQuit() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  (void)SDL_PushEvent(&quit);
}

void watch(int readFd, int exitCode, std::chrono::milliseconds grace) {
  char byte = 0;
  ssize_t count = 0;
  while ((count = ::read(readFd, &byte, 1)) != 1) {
    if (count == 0 || errno != EINTR) {
      return;  // no signal can come through this pipe any more
    }
  }
  const auto due = std::chrono::steady_clock::now() + grace;
  // SDL wakes a waiting event loop through the display server: should that wait, the
  // thread that asked waits with it, not the watchdog.
  std::thread(&askToQuit).detach();
  std::this_thread::sleep_until(due);
  // No exit handlers: they would close the display, and wait for it again.
  ::_exit(exitCode);
}

}  // namespace

void watchStopSignals(int exitCode, std::chrono::milliseconds grace) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0 || ::fcntl(ends[1], F_SETFL, O_NONBLOCK) != 0) {
    std::perror("quorbel-window: cannot watch for signals");
    return;
  }
  wakeFd = ends[1];
  std::thread(&watch, ends[0], exitCode, grace).detach();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = &onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    (void)::sigaction(signalNumber, &action, nullptr);
  }
}

}  // namespace window
