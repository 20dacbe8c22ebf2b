// SPDX-License-Identifier: GPL-2.0-or-later
// A program started by a test in a directory and environment of its own, its standard
// output and error kept in files: the test polls for its end with a bound, and whatever is
// still running when the test is over is ended (SIGTERM, then SIGKILL). Open descriptors
// without FD_CLOEXEC are passed on.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct SpawnOptions {
  std::filesystem::path directory;                          // empty: the test's own
  std::vector<std::pair<std::string, std::string>> setEnv;  // added or replaced
  std::vector<std::string> unsetEnv;                        // removed
  std::filesystem::path standardOutput;                     // empty: /dev/null
  std::filesystem::path standardError;                      // empty: /dev/null
};

class SpawnedProgram {
 public:
  SpawnedProgram(const std::vector<std::string>& argv, const SpawnOptions& options);
  ~SpawnedProgram();
  SpawnedProgram(const SpawnedProgram&) = delete;
  SpawnedProgram& operator=(const SpawnedProgram&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  // The exit code once it has ended (128 + the signal when a signal ended it); nothing
  // when it is still running after `limit`.
  std::optional<int> waitForExit(std::chrono::milliseconds limit);

 private:
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
};

// Runs a command to its end (at most `limit`) with the test's environment; its exit code.
std::optional<int> runToEnd(const std::vector<std::string>& argv,
                            std::chrono::milliseconds limit = std::chrono::seconds(30));

// The test's ASAN_OPTIONS with the leak check left out, for a program that loads SDL: under
// AddressSanitizer it still stops at every memory error, but D-Bus and the X and GL drivers
// that SDL loads keep allocations to the end, some in libraries already unloaded, which no
// suppression can name.
std::string asanOptionsWithoutLeakCheck();

}  // namespace e2e
