// SPDX-License-Identifier: GPL-2.0-or-later
#include "pty_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/support/processes.h"

namespace testing_terminal {

// Opens the terminal pair, notes its modes, queues any early input and only then forks, so the
// modes found are those before the program could change them. If the pair can't be opened, the
// early input can't be written or the fork fails, `child_` stays -1, which the destructor and the
// exit code methods take as no program to wait for.
PtyRelay::PtyRelay(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& directory, const std::string& term, bool backgroundColourErase,
                   const Redirects& redirects, std::optional<rlimit> stackLimit, std::string_view typedBeforeStart)
    : screen_(80, 25, backgroundColourErase) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  // Everything the child needs is built before the fork: only async-signal-safe calls after it.
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  const std::vector<char*> argv = testing_support::pointersTo(words);
  const std::string termVariable = "TERM=" + term;
  const std::string directoryName = directory.string();
  // The program's whole environment: nothing of the test's own is inherited, so a test that needs
  // another variable starts the program through env(1).
  std::vector<std::string> environment{termVariable, "PATH=/usr/bin:/bin"};
  const std::vector<char*> envp = testing_support::pointersTo(environment);
  const std::string outputName = redirects.standardOutput.string();
  const std::string errorName = redirects.standardError.string();
  int slave = -1;
  if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0) {
    return;
  }
  // Where several relays run at once, another one's program must not keep this terminal open.
  (void)::fcntl(master_, F_SETFD, FD_CLOEXEC);
  (void)::fcntl(slave, F_SETFD, FD_CLOEXEC);
  (void)::tcgetattr(slave, &foundModes_);
  if (!typedBeforeStart.empty() && ::write(master_, typedBeforeStart.data(), typedBeforeStart.size()) < 0) {
    return;
  }
  child_ = ::fork();
  if (child_ == 0) {
    ::close(master_);
    const auto redirect = [](const std::string& name, int descriptor) {
      if (name.empty()) {
        return true;
      }
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      return fd >= 0 && ::dup2(fd, descriptor) == descriptor;
    };
    // Set before execve, as the new program's stack is laid out under the limit in force then.
    if (stackLimit && ::setrlimit(RLIMIT_STACK, &*stackLimit) != 0) {
      ::_exit(126);
    }
    // login_tty comes first: it makes the terminal the controlling one, so that a typed Ctrl-C can
    // raise SIGINT, and puts it on descriptors 0 to 2, which would undo earlier redirections.
    // Relative output names are resolved before the chdir.
    if (::login_tty(slave) == 0 && redirect(outputName, STDOUT_FILENO) && redirect(errorName, STDERR_FILENO) &&
        ::chdir(directoryName.c_str()) == 0) {
      ::execve(argv[0], argv.data(), envp.data());
    }
    ::_exit(127);
  }
  ::close(slave);
}

PtyRelay::~PtyRelay() {
  // The guard matters: kill with -1 would signal every process this user may signal.
  if (child_ > 0) {
    ::kill(child_, SIGKILL);
    (void)exitCode();
  }
  if (master_ >= 0) {
    ::close(master_);
  }
}

// Makes at most one read. A `budget` of 0 would read nothing and pass for a closed terminal.
bool PtyRelay::take(size_t budget, int waitMs) {
  pollfd ready{master_, POLLIN, 0};
  if (::poll(&ready, 1, waitMs) <= 0) {
    return true;
  }
  std::string bytes(budget, '\0');
  const ssize_t count = ::read(master_, bytes.data(), bytes.size());
  // On Linux the master's read fails with EIO once the other side's last descriptor is closed;
  // only an interrupted read leaves the terminal open.
  if (count <= 0) {
    return count < 0 && errno == EINTR;
  }
  bytes.resize(static_cast<size_t>(count));
  received_ += bytes.size();
  screen_.feed(bytes);
  if (mirror_) {
    mirror_(bytes);
  }
  return true;
}

bool PtyRelay::modesAsFound() const {
  // On a pseudo-terminal's master side the modes asked for are the other side's.
  termios now{};
  if (::tcgetattr(master_, &now) != 0) {
    return false;
  }
  const termios& found = foundModes_;
  return now.c_iflag == found.c_iflag && now.c_oflag == found.c_oflag && now.c_cflag == found.c_cflag &&
         now.c_lflag == found.c_lflag && std::equal(std::begin(now.c_cc), std::end(now.c_cc), std::begin(found.c_cc));
}

namespace {

// What the process has handed to write(2) so far (/proc/PID/io).
size_t bytesWritten(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  size_t value = 0;
  // The file holds pairs of a name and a number: "wchar: 4096" gives 4096.
  while (in >> key >> value) {
    if (key == "wchar:") {
      return value;
    }
  }
  return 0;
}

}  // namespace

bool PtyRelay::waitUntilWritesStall(size_t pastBytes, std::chrono::milliseconds stillFor) const {
  using Clock = std::chrono::steady_clock;
  const auto due = Clock::now() + std::chrono::minutes(1);
  size_t last = 0;
  auto stillSince = Clock::now();
  while (Clock::now() < due) {
    const size_t now = bytesWritten(child_);
    if (now != last) {
      last = now;
      // Each new write restarts the wait. With `pastBytes` 1000 and `stillFor` 200 ms, a count
      // resting at 5000 gives true after 200 ms, one resting at 800 never does.
      stillSince = Clock::now();
    } else if (now > pastBytes && Clock::now() - stillSince >= stillFor) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void PtyRelay::type(const std::string& bytes) const { (void)!::write(master_, bytes.data(), bytes.size()); }

std::optional<int> PtyRelay::exitCodeWithin(std::chrono::milliseconds limit) {
  if (child_ <= 0) {
    return -1;
  }
  const std::optional<int> status = waitStatusWithin(limit);
  if (!status) {
    return std::nullopt;
  }
  // -1 stands for an end by a signal, and above for no program left to wait for.
  return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

std::optional<int> PtyRelay::waitStatusWithin(std::chrono::milliseconds limit) {
  const auto due = std::chrono::steady_clock::now() + limit;
  while (child_ > 0) {
    int status = 0;
    const pid_t ended = ::wait4(child_, &status, WNOHANG, &usage_);
    if (ended == child_) {
      // The process is reaped and its number may be reused, so its status can be had only once.
      child_ = -1;
      return status;
    }
    if (std::chrono::steady_clock::now() >= due) {
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return std::nullopt;
}

// Waits without limit and reads no output meanwhile: a program blocked on a full terminal would
// never end.
int PtyRelay::exitCode() {
  if (child_ <= 0) {
    return -1;
  }
  int status = 0;
  while (::wait4(child_, &status, 0, &usage_) < 0 && errno == EINTR) {
  }
  child_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_terminal
