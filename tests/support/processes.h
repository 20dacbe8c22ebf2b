// SPDX-License-Identifier: GPL-2.0-or-later
// Helpers for tests that drive real programs: build an argument list, run a command and
// collect its output, read a file whole, and wait for a condition with a bounded poll.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct CommandResult {
  int exitCode;
  std::string output;
};

// The strings' characters as a null-terminated array of pointers, as exec and posix_spawn
// take an argument or environment list; valid while `strings` lives unchanged.
std::vector<char*> pointersTo(std::vector<std::string>& strings);

// Runs argv (looked up in PATH) with no standard input and collects its standard output.
CommandResult runCommand(const std::vector<std::string>& argv);

// The whole file, or empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// Polls every 100 ms until `ready` holds or `limit` passes; false then.
bool waitUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit);

// Whether the tests run in CI (CI=true or CI=1 in the environment, as scripts/lib/requirements.cmake
// reads it), where a test that cannot run for want of a tool fails instead of skipping.
bool runningInCi();

// The machine's load average over 1, 5 and 15 minutes, as /proc/loadavg gives it: what a
// figure measured beside other work is printed with.
std::string loadAverage();

}  // namespace testing_support
