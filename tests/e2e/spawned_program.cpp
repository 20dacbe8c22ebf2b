// SPDX-License-Identifier: GPL-2.0-or-later
#include "spawned_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "tests/support/processes.h"

namespace e2e {

namespace {

// Starts a child process with a merged environment and redirected streams, then follows it by
// polling. The polling check reaps the child and stores its exit code, and the bounded wait and
// the destructor both build on it. Once a code is stored the process id is not waited for or
// signalled again, which matters because the system may reuse it.
std::vector<std::string> environmentWith(const SpawnOptions& options) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    // An entry without an equals sign gives npos, so the whole entry is taken as the name.
    const std::string name = variable.substr(0, variable.find('='));
    bool replaced = false;
    for (const auto& [setName, value] : options.setEnv) {
      replaced = replaced || setName == name;
    }
    for (const std::string& unsetName : options.unsetEnv) {
      replaced = replaced || unsetName == name;
    }
    if (!replaced) {
      result.push_back(variable);
    }
  }
  // Added after the filtering, so a name in both lists is still set. With TERM=a inherited and
  // TERM=b in setEnv, the child gets only TERM=b.
  for (const auto& [name, value] : options.setEnv) {
    result.push_back(name);
    result.back() += "=";
    result.back() += value;
  }
  return result;
}

std::string fileOrNull(const std::filesystem::path& path) { return path.empty() ? "/dev/null" : path.string(); }

}  // namespace

SpawnedProgram::SpawnedProgram(const std::vector<std::string>& argv, const SpawnOptions& options) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string out = fileOrNull(options.standardOutput);
  const std::string err = fileOrNull(options.standardError);
  const std::string directory = options.directory.string();
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!directory.empty()) {
    // File actions run in the order added, so relative output paths are opened from the test's own
    // directory before the child changes to its new one.
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  }
  // Copied because posix_spawnp takes pointers to non-const characters; argv must hold at least
  // the program's name.
  std::vector<std::string> arguments = argv;
  std::vector<std::string> environment = environmentWith(options);
  const std::vector<char*> argumentPointers = testing_support::pointersTo(arguments);
  const std::vector<char*> environmentPointers = testing_support::pointersTo(environment);
  const int result = ::posix_spawnp(&pid_, argumentPointers[0], &actions, nullptr, argumentPointers.data(),
                                    environmentPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0) {
    // posix_spawnp returns the error number itself, so the message is made from result and not
    // from errno.
    throw std::runtime_error("cannot start " + argv.front() + ": " + std::strerror(result));
  }
}

SpawnedProgram::~SpawnedProgram() {
  // Asked first, so that a server removes its socket and lock files; then made to.
  if (running()) {
    ::kill(pid_, SIGTERM);
    if (!waitForExit(std::chrono::seconds(5))) {
      ::kill(pid_, SIGKILL);
      // SIGKILL cannot be caught or ignored, so this wait may block; it reaps the child so that no
      // zombie stays behind.
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
}

bool SpawnedProgram::running() {
  if (exitCode_) {
    return false;
  }
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) {
    return true;
  }
  // An exit with 3 gives 3; an end by SIGTERM, signal 15 on Linux, gives 143.
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

std::optional<int> SpawnedProgram::waitForExit(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (running()) {
    // Tested after running(), so even a zero limit checks the child once.
    if (std::chrono::steady_clock::now() >= deadline) {
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return exitCode_;
}

std::optional<int> runToEnd(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
  SpawnedProgram program(argv, SpawnOptions{});
  // On a timeout the result is empty, and the destructor ends the program before the caller gets
  // it, which can take some seconds more.
  return program.waitForExit(limit);
}

std::string asanOptionsWithoutLeakCheck() {
  const char* inherited = std::getenv("ASAN_OPTIONS");
  // Options are separated by colons and a later one wins, so this overrides an inherited
  // detect_leaks=1 and keeps the other settings.
  return std::string(inherited != nullptr ? inherited : "") + ":detect_leaks=0";
}

}  // namespace e2e
