// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/dos/dosbox_session.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/processes.h"

namespace dosbox {

namespace {

using testing_support::readFile;
using testing_support::runCommand;

// 720 by 400 pixels of three bytes make 864000. screenshot() rejects any other length, so callers
// can index a full screen without checking.
constexpr size_t ScreenBytes = size_t{720} * 400 * 3;

// Numbers the sessions within one test process; together with the process id it keeps the
// directories of tests running at the same time apart.
std::atomic<int> sessionCounter{0};

// Waits for a key and shows nothing: the screen stays as the show left it. scripts/play-dos
// ends its batch file with the same line.
constexpr const char* HoldFinalScreen = "PAUSE > NUL";

// Binary mode keeps the CR LF pairs as given. The temporary stream closes at the end of the
// statement, so the bytes are in the file before it is resized or DOSBox reads it.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// DOS lines end in CR LF.
std::string dosLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\r\n";
  }
  return text;
}

// The exit code as a number in EXIT.TXT. IF ERRORLEVEL n holds for every code from n up, so
// each line also tests that the code is below n + 1; ">>" since DOSBox opens the file of a
// redirection even when the IF does not hold.
std::vector<std::string> exitCodeLadder() {
  // 255 is the highest code, so this line needs no upper test. With code 3, only the line for 3
  // writes: the line for 4 fails its first test, the line for 2 its second.
  std::vector<std::string> lines{"IF ERRORLEVEL 255 ECHO 255>>EXIT.TXT"};
  for (int code = 254; code >= 0; --code) {
    lines.push_back("IF ERRORLEVEL " + std::to_string(code) + " IF NOT ERRORLEVEL " + std::to_string(code + 1) +
                    " ECHO " + std::to_string(code) + ">>EXIT.TXT");
  }
  return lines;
}

// The shared settings (tests/dos/dosbox.conf), then drive C and the batch file.
std::string configuration(const std::filesystem::path& drive) {
  // CALL brings control back after RUN.BAT so that "exit" runs; DOSBox ending is what
  // waitForExitCode() waits for.
  return readFile(QUORBEL_DOSBOX_SETTINGS) + "[autoexec]\nmount c \"" + drive.string() + "\"\nc:\nCALL RUN.BAT\nexit\n";
}

// Starts a program with its output and errors appended to logFile and returns its process id, or
// -1 on failure. A keepFd of 0 or more becomes descriptor 3 in the child.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::filesystem::path& logFile, int keepFd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // The actions run in the order added, so standard error follows standard output into the log
  // only after that has been opened.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  if (keepFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
  }
  std::vector<std::string> words = argv;
  const std::vector<char*> args = testing_support::pointersTo(words);
  // The caller's variables come before the inherited ones because getenv takes the first match:
  // the session's DISPLAY wins over the one of the desktop running the tests.
  std::vector<std::string> variables(environment);
  for (char** variable = environ; *variable != nullptr; ++variable) {
    variables.emplace_back(*variable);
  }
  const std::vector<char*> env = testing_support::pointersTo(variables);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

// Ends a process started here: SIGTERM, then SIGKILL if it is still there after a while.
void stop(pid_t pid) {
  // To kill(), 0 means the caller's process group and -1 every process it may signal, so a child
  // that never started must not get that far.
  if (pid <= 0) {
    return;
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  // With WNOHANG, waitpid gives 0 while the child still runs. Any other result ends the wait, and
  // a child that has ended is reaped here.
  if (!testing_support::waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) != 0; }, std::chrono::seconds(5))) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
}

// Xvfb names the display it found free on the descriptor it is given.
std::string readDisplayNumber(int fd) {
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    // Short polls of 200 ms let the loop look at its deadline again even when nothing arrives. On
    // a timeout the caller gets the digits read so far, possibly none.
    if (::poll(&ready, 1, 200) <= 0) {
      continue;
    }
    char c = 0;
    const ssize_t got = ::read(fd, &c, 1);
    if (got <= 0 || c == '\n') {
      break;
    }
    number += c;
  }
  return number;
}

}  // namespace

Session::Session(const std::filesystem::path& programs, const Options& options) {
  root_ = std::filesystem::temp_directory_path() /
          ("quorbel-dosbox-" + std::to_string(::getpid()) + "-" + std::to_string(sessionCounter++));
  drive_ = root_ / "c";
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(drive_);
  std::filesystem::copy_file(programs / "QUORBEL.COM", drive_ / "QUORBEL.COM");
  std::filesystem::copy_file(programs / "QPROBE.COM", drive_ / "QPROBE.COM");
  if (options.dataFileName && options.dataIsADirectory) {
    std::filesystem::create_directories(drive_ / *options.dataFileName);
  } else if (options.dataFileName) {
    writeFile(drive_ / *options.dataFileName, options.dataFile);
    // Only ever grows the file: a dataFileSize of 0, the default, leaves the written bytes as they
    // are.
    if (options.dataFileSize > options.dataFile.size()) {
      std::filesystem::resize_file(drive_ / *options.dataFileName, options.dataFileSize);
    }
  }
  std::vector<std::string> batch{"@ECHO OFF"};
  if (options.breakKey) {
    batch.emplace_back("QPROBE BREAKKEY");
  }
  batch.emplace_back("QPROBE STATE > BEFORE.TXT");
  if (options.typeAhead) {
    batch.emplace_back("QPROBE KEYS");
  }
  batch.emplace_back(options.redirectOutput ? "QUORBEL > OUTPUT.TXT" : "QUORBEL");
  const std::vector<std::string> ladder = exitCodeLadder();
  // The ladder must directly follow the show, since the next QPROBE run sets ERRORLEVEL to its own
  // exit code.
  batch.insert(batch.end(), ladder.begin(), ladder.end());
  if (options.holdAtEnd) {
    // Until the test presses a key here, AFTER.TXT is not written and DOSBox does not exit.
    batch.emplace_back("QPROBE WAITKEY");
  }
  batch.emplace_back("QPROBE STATE > AFTER.TXT");
  if (options.holdFinalScreen) {
    batch.emplace_back(HoldFinalScreen);
  }
  writeFile(drive_ / "RUN.BAT", dosLines(batch));
  writeFile(root_ / "dosbox.conf", configuration(drive_));

  int displayPipe[2];
  if (::pipe(displayPipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // -noreset: by default the server resets when its last client leaves, and refuses the
  // clients that connect meanwhile; the probe below is such a last client, DOSBox the next.
  xvfb_ = spawn({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen", "0", "800x600x24"}, {},
                root_ / "xvfb.log", displayPipe[1]);
  ::close(displayPipe[1]);
  // The parent's copy of the write end is closed by now, so if Xvfb dies the read meets end of
  // file instead of waiting out the 20 seconds.
  const std::string number = xvfb_ > 0 ? readDisplayNumber(displayPipe[0]) : "";
  ::close(displayPipe[0]);
  if (number.empty()) {
    throw std::runtime_error("Xvfb did not start: " + readFile(root_ / "xvfb.log"));
  }
  display_ = ":" + number;
  // The display takes connections once a client gets its geometry.
  if (!testing_support::waitUntil(
          [&] {
            return runCommand({"env", "DISPLAY=" + display_, "xdotool", "getdisplaygeometry"}).exitCode == 0;
          },
          std::chrono::seconds(20))) {
    throw std::runtime_error("Xvfb does not answer on " + display_ + ": " + readFile(root_ / "xvfb.log"));
  }
  dosbox_ = spawn({"dosbox", "-conf", (root_ / "dosbox.conf").string()},
                  {"DISPLAY=" + display_, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"}, root_ / "dosbox.log");
  if (dosbox_ <= 0) {
    throw std::runtime_error("dosbox did not start");
  }
}

Session::~Session() {
  // Once waitForExitCode() has reaped DOSBox, its process id may belong to another process and
  // must not be signalled. Otherwise DOSBox is stopped before the display it draws on.
  if (!dosboxStatus_) {
    stop(dosbox_);
  }
  stop(xvfb_);
  // The overload with an error code reports a failed removal without throwing, which would end the
  // program from a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

// Looks the window up once and keeps the first id found; while there is none, window_ stays empty
// and the next call searches again. window_ is mutable so that the const screenshot() can do this.
bool Session::findWindow() const {
  if (window_.empty()) {
    std::istringstream found(
        runCommand({"env", "DISPLAY=" + display_, "xdotool", "search", "--class", "dosbox"}).output);
    found >> window_;
  }
  return !window_.empty();
}

void Session::pressKey(const std::string& key) {
  if (!testing_support::waitUntil([&] { return findWindow(); }, std::chrono::seconds(30))) {
    throw std::runtime_error("no DOSBox window to type into");
  }
  // The key command names no window, so the key goes to whichever has the focus; DOSBox must get
  // it first.
  runCommand({"env", "DISPLAY=" + display_, "xdotool", "windowfocus", window_});
  runCommand({"env", "DISPLAY=" + display_, "xdotool", "key", key});
}

// Gives nothing while the window is missing, the capture fails or the size is not that of the text
// screen. waitForScreen() treats this as "not yet" and tries again.
std::optional<Screenshot> Session::screenshot() const {
  if (!findWindow()) {
    return std::nullopt;
  }
  const testing_support::CommandResult shot =
      runCommand({"env", "DISPLAY=" + display_, "import", "-window", window_, "-depth", "8", "rgb:-"});
  if (shot.exitCode != 0 || shot.output.size() != ScreenBytes) {
    return std::nullopt;
  }
  Screenshot pixels(ScreenBytes / 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = {static_cast<uint8_t>(shot.output[3 * i]), static_cast<uint8_t>(shot.output[3 * i + 1]),
                 static_cast<uint8_t>(shot.output[3 * i + 2])};
  }
  return pixels;
}

std::optional<int> Session::waitForExitCode(std::chrono::seconds limit) {
  const bool ended = testing_support::waitUntil(
      [&] {
        int status = 0;
        // A child can be reaped only once, so the status is stored; a later call finds it there
        // and still reads the exit code.
        if (::waitpid(dosbox_, &status, WNOHANG) == dosbox_) {
          dosboxStatus_ = status;
        }
        return dosboxStatus_.has_value();
      },
      limit);
  if (!ended) {
    return std::nullopt;
  }
  // The result is the show's code as the ladder wrote it, not DOSBox's own exit status. Text
  // without a number gives nothing.
  std::istringstream text(readFile(drive_ / "EXIT.TXT"));
  int code = -1;
  if (!(text >> code)) {
    return std::nullopt;
  }
  return code;
}

// The probe writes "cursor 06 07 row 11 column 1", then "int 1B F000:1060" for each
// vector, then "ticks N".
std::optional<MachineState> Session::state(const std::string& file) const {
  std::istringstream text(readFile(drive_ / file));
  MachineState state;
  bool cursorSeen = false;
  for (std::string line; std::getline(text, line);) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    // In "cursor 06 07 row 11 column 1" the shape is the five characters from 7 and the position
    // starts at 13; the length test keeps both within the line.
    if (line.starts_with("cursor ") && line.size() > 13) {
      state.cursorShape = line.substr(7, 5);
      state.cursorPosition = line.substr(13);
      cursorSeen = true;
    } else if (line.starts_with("int ")) {
      state.vectors.push_back(line);
    } else if (line.starts_with("ticks ")) {
      state.ticks = std::stoul(line.substr(6));
    }
  }
  // The cursor line is the first the probe writes; without it there is no state to report, rather
  // than one of empty fields.
  if (!cursorSeen) {
    return std::nullopt;
  }
  return state;
}

std::string Session::output() const { return readFile(drive_ / "OUTPUT.TXT"); }

std::string Session::log() const {
  std::string text = readFile(root_ / "dosbox.log");
  text += readFile(root_ / "xvfb.log");
  return text;
}

}  // namespace dosbox
