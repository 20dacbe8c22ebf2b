// SPDX-License-Identifier: GPL-2.0-or-later
// The program on a pseudo-terminal of our own, whose other side this test reads as slowly
// as it likes: a link of a chosen speed, with everything that arrives fed to the terminal
// model so the test sees what a person would.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/terminal_screen_model.h"

namespace testing_terminal {

class PtyRelay {
 public:
  // Runs `program` with `arguments` in `directory` on an 80x25 pseudo-terminal with TERM set
  // to `term` and COLORTERM unset; the model fills erased cells with the background when
  // `backgroundColourErase`, as that TERM's terminal would.
  // Standard output and standard error go to these files instead, where given.
  struct Redirects {
    std::filesystem::path standardOutput;
    std::filesystem::path standardError;
  };
  // `stackLimit`, when given, is the program's RLIMIT_STACK. `typedBeforeStart` is typed on
  // the terminal before the program is started: it waits in the terminal's input queue,
  // echoed, as keys typed while a shell starts a command do.
  PtyRelay(const std::filesystem::path& program, const std::vector<std::string>& arguments,
           const std::filesystem::path& directory, const std::string& term, bool backgroundColourErase,
           const Redirects& redirects = {}, std::optional<rlimit> stackLimit = std::nullopt,
           std::string_view typedBeforeStart = {});
  ~PtyRelay();
  PtyRelay(const PtyRelay&) = delete;
  PtyRelay& operator=(const PtyRelay&) = delete;

  // Waits up to `waitMs` for output and takes at most `budget` bytes of it. False once the
  // program's side is closed.
  bool take(size_t budget, int waitMs);
  void type(const std::string& bytes) const;
  // Whether the terminal's modes are now those the program found at its start.
  bool modesAsFound() const;
  // Waits (at most a minute) until the program's writes stand still for `stillFor` after it
  // wrote more than `pastBytes`: with nobody reading, the terminal's buffer is then full.
  bool waitUntilWritesStall(size_t pastBytes, std::chrono::milliseconds stillFor) const;
  // Everything that arrives is also handed to `observer`, as it arrives.
  void mirror(std::function<void(std::string_view)> observer) { mirror_ = std::move(observer); }
  // The program's exit code once its side is closed (-1 if it did not exit normally).
  int exitCode();
  // The same, if the program ends within `limit`; nothing while it still runs then.
  std::optional<int> exitCodeWithin(std::chrono::milliseconds limit);
  // The program's wait status (wait(2)), if it ends within `limit`.
  std::optional<int> waitStatusWithin(std::chrono::milliseconds limit);
  // What the program used, once exitCode() has returned.
  const rusage& usage() const { return usage_; }
  pid_t pid() const { return child_; }

  const ScreenModel& screen() const { return screen_; }
  size_t bytesReceived() const { return received_; }

 private:
  int master_ = -1;
  pid_t child_ = -1;
  ScreenModel screen_;
  size_t received_ = 0;
  rusage usage_{};
  termios foundModes_{};
  std::function<void(std::string_view)> mirror_;
};

}  // namespace testing_terminal
