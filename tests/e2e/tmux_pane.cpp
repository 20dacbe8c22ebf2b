// SPDX-License-Identifier: GPL-2.0-or-later
#include "tmux_pane.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "charsets/utf8.h"
#include "tests/support/processes.h"

namespace e2e {

using testing_support::readFile;

namespace {

// Runs a program in a detached tmux session on a server of its own and observes it from outside.
// The constructor builds one shell script that records terminal modes and exit statuses in a
// scratch directory; the other methods query tmux or poll those files. A status is written to a
// temporary name and then renamed, so a status file that exists is complete. Paths and arguments
// pass through a shell again, so they are single-quoted here: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Numbers the panes of this process; with the process id it keeps socket and scratch names apart,
// both between panes and between test processes running at once.
std::atomic<int> paneCounter{0};

}  // namespace

// The first byte of each character decides how far to advance; substr clips a sequence that the
// end of the row cuts short.
std::vector<std::string> splitCharacters(const std::string& row) {
  std::vector<std::string> characters;
  for (size_t i = 0; i < row.size();) {
    const size_t length = utf8::sequenceLength(static_cast<uint8_t>(row[i]));
    characters.push_back(row.substr(i, length));
    i += length;
  }
  return characters;
}

TmuxPane::TmuxPane(const std::filesystem::path& program, const Options& options) : columns_(options.columns) {
  const int number = paneCounter++;
  socket_ = "quorbel-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(number);
  scratch_ = std::filesystem::temp_directory_path() / socket_;
  // Process ids are reused, so a directory left by an earlier run could hold a status file that
  // would be taken for this program's result.
  std::filesystem::remove_all(scratch_);
  std::filesystem::create_directories(scratch_);
  const std::string status = (scratch_ / "status").string();
  std::string command = shellQuote(program.string());
  for (const std::string& argument : options.arguments) {
    command += " " + shellQuote(argument);
  }
  if (!options.standardOutput.empty()) {
    command += " >" + shellQuote(options.standardOutput);
  }
  if (!options.standardError.empty()) {
    command += " 2>" + shellQuote(options.standardError);
  }
  // Scratch paths go into the script already quoted. Because the script joins cd and the program
  // with &&, a failed cd means the program does not run and the recorded status is that of cd.
  const auto file = [this](const char* name) { return shellQuote((scratch_ / name).string()); };
  // The shell notes the modes before and after and the exit code, all into files, so the
  // pane shows nothing but the program; then it sleeps to keep the pane as the program left it.
  std::string script = (*options.setup != '\0' ? std::string(options.setup) + "; " : "") + "stty -g >" +
                       file("modes-before") + "; cd " + shellQuote(options.directory.string()) + " && " + command +
                       "; echo $? >" + file("status.tmp") + "; ";
  // status.tmp serves twice here: first for the stop, renamed to stop-status, then for the result
  // of `resume`, which the common ending renames to status.
  if (options.afterStop != nullptr) {
    // With job control the shell goes on when the program stops, and continues it with fg.
    std::string gate;
    if (options.gated) {
      // The FIFO must exist before the shell starts, since the script opens it for reading and
      // blocks there until openGate() opens the other end.
      if (::mkfifo((scratch_ / "gate").c_str(), 0600) != 0) {
        throw std::runtime_error("mkfifo failed");
      }
      gate = "read gate <" + file("gate") + "; ";
    }
    // The modes are saved before the stop status appears, so a test that saw the stop can read them.
    script = "set -m; " + script + "stty -g >" + file("modes-stopped") + "; mv " + file("status.tmp") + " " +
             file("stop-status") + "; " + options.afterStop + "; " + gate + options.resume + "; echo $? >" +
             file("status.tmp") + "; ";
  }
  // The modes are saved before the rename, so once exitCode() has a value modesAfter() can be
  // read.
  script +=
      "stty -g >" + file("modes-after") + "; mv " + file("status.tmp") + " " + file("status") + "; exec sleep 3600";
  // An empty configuration keeps the user's tmux settings out, and the session name "show" is the
  // target of the later commands.
  std::vector<std::string> arguments{
      "-f", "/dev/null", "new-session", "-d", "-x", std::to_string(options.columns), "-y", std::to_string(options.rows),
      "-s", "show"};
  if (options.shell == Options::Shell::InteractiveBash) {
    arguments.insert(arguments.end(), {"bash", "--norc", "--noprofile", "-i", "-c", script});
  } else {
    arguments.insert(arguments.end(), {"sh", "-c", script});
  }
  tmux(arguments);
  // This has to follow new-session, which starts the server that holds the option.
  tmux({"set-option", "-g", "status", "off"});
}

// The server goes first, then the files its shell writes to. Neither step may throw out of a
// destructor, hence the catch and the error_code overload.
TmuxPane::~TmuxPane() {
  try {
    tmux({"kill-server"});
  } catch (...) {  // NOLINT(bugprone-empty-catch): a server that is already gone is fine
  }
  std::error_code ignored;
  std::filesystem::remove_all(scratch_, ignored);
}

// Putting -L and the socket name before every command keeps it on this pane's server, away from
// any tmux the user runs. A command that prints nothing gives an empty list.
std::vector<std::string> TmuxPane::tmux(std::vector<std::string> arguments) const {
  arguments.insert(arguments.begin(), {"tmux", "-L", socket_});
  const CommandResult result = runCommand(arguments);
  std::vector<std::string> lines;
  std::istringstream in(result.output);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

std::string TmuxPane::tmuxOutput(std::vector<std::string> arguments) const {
  const std::vector<std::string> lines = tmux(std::move(arguments));
  return lines.empty() ? "" : lines.front();
}

std::vector<std::string> TmuxPane::rows() const {
  std::vector<std::string> rows = tmux({"capture-pane", "-p", "-t", "show"});
  for (std::string& row : rows) {
    // Width is counted in characters, not bytes: in an 80-column pane a row holding only "é" (two
    // bytes) gets 79 spaces.
    const auto width = static_cast<int>(splitCharacters(row).size());
    if (width < columns_) {
      row.append(static_cast<size_t>(columns_ - width), ' ');
    }
  }
  return rows;
}

std::vector<std::string> TmuxPane::styledRows() const { return tmux({"capture-pane", "-p", "-e", "-t", "show"}); }

Cursor TmuxPane::cursor() const {
  std::istringstream in(tmuxOutput({"display-message", "-p", "-t", "show", "#{cursor_x} #{cursor_y} #{cursor_flag}"}));
  // If tmux prints nothing the reads fail and these values stay, so a position of -1, -1 means no
  // answer. An answer of "5 3 1" gives column 5, row 3, visible.
  Cursor cursor{-1, -1, false};
  int visible = 0;
  in >> cursor.column >> cursor.row >> visible;
  cursor.visible = visible != 0;
  return cursor;
}

void TmuxPane::sendKeys(const std::string& key) const { tmux({"send-keys", "-t", "show", key}); }

void TmuxPane::resize(int columns, int rows) {
  // rows() pads to this width, so it has to change along with the window.
  columns_ = columns;
  tmux({"resize-window", "-t", "show", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

// Any child of the pane's shell matches, including the stty calls around the program, so the
// result is the program's only while it is running.
std::optional<int> TmuxPane::programPid() const {
  const std::string shell = tmuxOutput({"display-message", "-p", "-t", "show", "#{pane_pid}"});
  if (shell.empty()) {
    return std::nullopt;
  }
  const int shellPid = std::atoi(shell.c_str());
  // The child of the pane's shell: the process whose parent (field 4 of its stat line,
  // after the parenthesised name) is that shell.
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    const std::string stat = readFile(entry.path() / "stat");
    // The name may itself contain spaces and parentheses, so the search is for the last one: "42
    // (a) b) S 7" leaves " S 7", state S and parent 7.
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) {
      continue;
    }
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string state;
    int parent = 0;
    if (fields >> state >> parent && parent == shellPid) {
      return std::atoi(name.c_str());
    }
  }
  return std::nullopt;
}

bool TmuxPane::waitFor(const std::function<bool()>& ready, std::chrono::seconds limit) const {
  return testing_support::waitUntil(ready, limit);
}

// Captures the pane afresh on each poll and searches row by row, so text that wraps onto a second
// row is not found.
bool TmuxPane::waitForText(const std::string& text, std::chrono::seconds limit) const {
  return waitFor(
      [&] {
        for (const std::string& row : rows()) {
          if (row.find(text) != std::string::npos) {
            return true;
          }
        }
        return false;
      },
      limit);
}

bool TmuxPane::waitForRow(int row, const std::string& prefix, std::chrono::seconds limit) const {
  return waitFor(
      [&] {
        const std::vector<std::string> shown = rows();
        // The size is checked first because a capture may return fewer rows than asked for, or
        // none; `row` counts from 0.
        return static_cast<int>(shown.size()) > row && shown[static_cast<size_t>(row)].starts_with(prefix);
      },
      limit);
}

std::optional<int> TmuxPane::exitCode() const {
  const std::filesystem::path status = scratch_ / "status";
  if (!std::filesystem::exists(status)) {
    return std::nullopt;
  }
  return std::atoi(readFile(status).c_str());
}

std::optional<int> TmuxPane::waitForExit(std::chrono::seconds limit) const {
  // The outcome of the wait is not needed: reading the code again gives nothing after a timeout.
  waitFor([&] { return exitCode().has_value(); }, limit);
  return exitCode();
}

// The file appears only when the pane was made with afterStop; otherwise this waits out the whole
// limit and returns nothing.
std::optional<int> TmuxPane::waitForStop(std::chrono::seconds limit) const {
  const std::filesystem::path status = scratch_ / "stop-status";
  waitFor([&] { return std::filesystem::exists(status); }, limit);
  if (!std::filesystem::exists(status)) {
    return std::nullopt;
  }
  return std::atoi(readFile(status).c_str());
}

std::string TmuxPane::modesWhileStopped() const { return readFile(scratch_ / "modes-stopped"); }
void TmuxPane::openGate() const {
  // Without a reader yet the open fails (ENXIO): poll until the shell waits at the gate.
  int fd = -1;
  // The lambda keeps the descriptor of the open that succeeded, and the newline written to it
  // completes the shell's `read gate`.
  waitFor([&] { return (fd = ::open((scratch_ / "gate").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; });
  if (fd < 0) {
    throw std::runtime_error("the shell never came to the gate");
  }
  (void)!::write(fd, "\n", 1);
  ::close(fd);
}

// Asks the pane's terminal device from outside, so nothing is typed into the pane and the program
// is not disturbed.
std::string TmuxPane::modesNow() const {
  const std::string tty = tmuxOutput({"display-message", "-p", "-t", "show", "#{pane_tty}"});
  return runCommand({"stty", "-g", "-F", tty}).output;
}

std::string TmuxPane::modesBefore() const { return readFile(scratch_ / "modes-before"); }
std::string TmuxPane::modesAfter() const { return readFile(scratch_ / "modes-after"); }

// The bars make trailing spaces visible in a failure message.
std::string TmuxPane::dump() const {
  std::string text = "pane:\n";
  for (const std::string& row : rows()) {
    text += "|" + row + "|\n";
  }
  return text;
}

}  // namespace e2e
