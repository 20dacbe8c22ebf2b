// SPDX-License-Identifier: GPL-2.0-or-later
// One program run in its own tmux server and pane of a fixed size: the test sends keys,
// reads the pane's text and cursor, and waits for screens with a bounded poll.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/processes.h"

namespace e2e {

using testing_support::CommandResult;
using testing_support::runCommand;

struct Cursor {
  int column;  // 0-based
  int row;
  bool visible;
};

class TmuxPane {
 public:
  struct Options {
    int columns = 80;
    int rows = 25;
    std::filesystem::path directory;  // where the program runs
    std::string standardOutput;       // a file to redirect it to, or empty for the pane
    std::string standardError;        // the same for standard error
    std::vector<std::string> arguments;
    // Shell commands run before the program starts.
    const char* setup = "";
    // With job control: shell commands run once the program has stopped, before `resume`.
    const char* afterStop = nullptr;
    const char* resume = "fg >/dev/null";  // its status is the program's exit code
    // The shell then waits for openGate() before `resume`.
    bool gated = false;
    // The pane's shell: sh, or an interactive bash (job control as a user has it: its
    // children get SIGTTOU and SIGTTIN at their default, and `kill %1` sends SIGCONT too).
    enum class Shell : uint8_t { Posix, InteractiveBash };
    Shell shell = Shell::Posix;
  };

  TmuxPane(const std::filesystem::path& program, const Options& options);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // The pane's rows as text, each padded to the pane's width with spaces (UTF-8).
  std::vector<std::string> rows() const;
  // The same rows with their colours and styles as SGR sequences, as tmux keeps them.
  std::vector<std::string> styledRows() const;
  Cursor cursor() const;
  void sendKeys(const std::string& key) const;
  void resize(int columns, int rows);
  // The process id of the program (the child of the pane's shell), once it runs.
  std::optional<int> programPid() const;

  // Polls every 100 ms until `ready` holds or `limit` passes; false then.
  bool waitFor(const std::function<bool()>& ready, std::chrono::seconds limit = std::chrono::seconds(60)) const;
  bool waitForText(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(60)) const;
  bool waitForRow(int row, const std::string& prefix, std::chrono::seconds limit = std::chrono::seconds(60)) const;
  // The program's exit code once it has ended.
  std::optional<int> exitCode() const;
  std::optional<int> waitForExit(std::chrono::seconds limit = std::chrono::seconds(90)) const;
  // With afterStop: the shell's status for the stopped program.
  std::optional<int> waitForStop(std::chrono::seconds limit = std::chrono::seconds(60)) const;
  std::string modesWhileStopped() const;
  // With gated: lets the shell go on to `resume`.
  void openGate() const;
  // The terminal modes (stty -g) of the pane right now.
  std::string modesNow() const;
  // The terminal modes (stty -g) before the program started and after it ended.
  std::string modesBefore() const;
  std::string modesAfter() const;
  std::string dump() const;

 private:
  std::vector<std::string> tmux(std::vector<std::string> arguments) const;
  std::string tmuxOutput(std::vector<std::string> arguments) const;

  std::string socket_;
  std::filesystem::path scratch_;
  int columns_;
};

// The UTF-8 characters of a row, one string each.
std::vector<std::string> splitCharacters(const std::string& row);

}  // namespace e2e
