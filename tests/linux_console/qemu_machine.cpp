// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/linux_console/qemu_machine.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <regex>
#include <sstream>

#include "tests/support/processes.h"

namespace linux_console {

namespace {

using namespace std::chrono_literals;
using testing_support::readFile;

// Ends each answer of QEMU's monitor, and so is the only sign that a command has finished.
constexpr std::string_view Prompt = "(qemu) ";
// Also pasted into a regular expression by waitForNumber, so a character special there would need
// escaping.
constexpr std::string_view ReportPrefix = "quorbel-test: ";

// Tells apart the machines of one process; the process ID in the directory's name tells apart the
// processes.
std::atomic<int> machineCounter{0};

// QEMU's own emulation (TCG): the boot takes seconds, and it runs wherever QEMU does. KVM
// only when QUORBEL_QEMU_ACCEL=kvm asks for it: on a machine tried, /dev/kvm opened but
// the guest never ran, so opening it says too little.
std::string accelerator() {
  // A variable that is set but empty counts as not set.
  const char* chosen = std::getenv("QUORBEL_QEMU_ACCEL");
  return chosen != nullptr && *chosen != '\0' ? chosen : "tcg";
}

std::vector<std::string> qemuArguments(const std::filesystem::path& files, const std::filesystem::path& root,
                                       const MachineOptions& options) {
  // vga=normal keeps the BIOS's 80x25 text mode (vgacon); 0x314 is VESA's 800x600 in
  // 16-bit colour, which vesafb takes over for fbcon.
  const std::string mode = options.console == Console::TextMode ? "vga=normal" : "vga=0x314";
  std::string line;
  // Stays empty when no TERM is given, and the machine then has no second serial port.
  std::vector<std::string> serialLine;
  if (!options.serialLineTerm.empty()) {
    // A socket, not a pty: a pty takes some 20 KB before it refuses anything
    // (docs/performance.md), which would hide the guest's queue; QEMU's UART sends byte by
    // byte, and of those this socket held at most about 150 (measured).
    line = " quorbel.line=ttyS1 quorbel.term=" + options.serialLineTerm;
    // Has an effect only together with serialLineTerm.
    if (options.showLeadsTheLine) {
      line += " quorbel.leader=show";
    }
    // With wait=off QEMU listens on the socket but starts without waiting for a client.
    serialLine = {"-chardev", "socket,id=line,path=" + (root / "line").string() + ",server=on,wait=off", "-serial",
                  "chardev:line"};
  }
  // panic=-1 makes the kernel reboot at once after a panic, and -no-reboot turns that reboot into
  // QEMU's exit, so a guest that panics ends instead of booting again and again.
  std::vector<std::string> arguments{"qemu-system-x86_64",
                                     "-nodefaults",
                                     "-no-user-config",
                                     "-machine",
                                     "pc,accel=" + accelerator(),
                                     "-cpu",
                                     "max",
                                     "-m",
                                     "256",
                                     "-vga",
                                     "std",
                                     "-display",
                                     "none",
                                     "-kernel",
                                     (files / "vmlinuz").string(),
                                     "-initrd",
                                     (files / "initramfs.gz").string(),
                                     "-append",
                                     "console=ttyS0 panic=-1 " + mode + " quorbel.colour=" + options.colour + line,
                                     "-serial",
                                     "file:" + (root / "serial.log").string(),
                                     "-monitor",
                                     "unix:" + (root / "monitor").string() + ",server=on,wait=off",
                                     "-no-reboot"};
  // QEMU numbers serial ports in the order of the options: the log file's is ttyS0, so the line's
  // must come after it to be ttyS1.
  arguments.insert(arguments.end(), serialLine.begin(), serialLine.end());
  return arguments;
}

// Gives the child's process ID, or -1 when it could not be started. The caller has to wait for the
// child.
pid_t spawn(const std::vector<std::string>& argv, const std::filesystem::path& logFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // Comes after the opening of standard output, because the actions run in order and this one
  // copies that descriptor.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // The argument array takes pointers to writable characters, hence the copy. The pointers lead
  // into words, which must live until the spawn call returns.
  std::vector<std::string> words = argv;
  const std::vector<char*> args = testing_support::pointersTo(words);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

// Gives a connected descriptor that the caller must close, or -1. Failure is ordinary while QEMU
// has not yet created its socket, so the constructor tries again.
int connectTo(const std::filesystem::path& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = socketPath.string();
  // A path exactly as long as sun_path is refused too, as its terminating NUL would not fit.
  if (path.size() >= sizeof address.sun_path) {
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // Close-on-exec keeps a QEMU started later for another machine from inheriting this connection.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    return fd;
  }
  if (fd >= 0) {
    ::close(fd);
  }
  return -1;
}

// A binary PPM (P6) with 255 as its largest value, as QEMU's screendump writes it.
std::optional<Screenshot> readPpm(const std::filesystem::path& path) {
  const std::string bytes = readFile(path);
  std::istringstream header(bytes);
  std::string magic;
  size_t width = 0;
  size_t height = 0;
  int largest = 0;
  header >> magic >> width >> height >> largest;
  if (magic != "P6" || largest != 255 || width == 0 || height == 0) {
    return std::nullopt;
  }
  // The position is just behind the last digit. For "P6", "800 600" and "255" on a line each that
  // is 14, so the pixels start at 15 and the file needs 15 + 800 * 600 * 3 = 1440015 bytes.
  const auto start = static_cast<size_t>(header.tellg()) + 1;  // one white space byte
  if (bytes.size() < start + width * height * 3) {
    return std::nullopt;
  }
  Screenshot shot{width, height, std::vector<platform::Rgb8>(width * height)};
  // Relies on Rgb8 being exactly three bytes in the order red, green, blue.
  std::memcpy(shot.pixels.data(), bytes.data() + start, width * height * 3);
  return shot;
}

}  // namespace

// When QEMU does not start or its monitor cannot be reached, the descriptors stay at -1. Commands
// then do nothing, and screenshot() finds no picture.
Machine::Machine(const std::filesystem::path& files, const MachineOptions& options) {
  root_ = std::filesystem::temp_directory_path() /
          ("quorbel-linux-console-" + std::to_string(::getpid()) + "-" + std::to_string(machineCounter++));
  // Process IDs are used again, so a directory of this name may remain from an earlier run.
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_);
  qemu_ = spawn(qemuArguments(files, root_, options), root_ / "qemu.log");
  if (qemu_ <= 0) {
    return;
  }
  // Ends as soon as the monitor answers the connection or QEMU has exited, so a QEMU that refuses
  // its arguments does not cost the full 20 seconds.
  testing_support::waitUntil(
      [&] {
        monitor_ = connectTo(root_ / "monitor");
        return monitor_ >= 0 || ::waitpid(qemu_, nullptr, WNOHANG) != 0;
      },
      20s);
  if (monitor_ >= 0) {
    // Takes the greeting and the first prompt away. Left unread, that prompt would end the answer
    // to the first command too early.
    readUntilPrompt();
  }
  // Before the guest has booted: QEMU drops what the line sends while nobody is connected.
  if (monitor_ >= 0 && !options.serialLineTerm.empty()) {
    serialLine_ = connectTo(root_ / "line");
  }
}

// Asks QEMU to quit, waits for it, and kills it only after 10 seconds, so no process outlives the
// object.
Machine::~Machine() {
  if (monitor_ >= 0) {
    monitorCommand("quit");
    ::close(monitor_);
  }
  if (serialLine_ >= 0) {
    ::close(serialLine_);
  }
  if (qemu_ > 0) {
    int status = 0;
    // waitpid gives -1 when the constructor has already collected the exit, and that ends the wait
    // as well.
    if (!testing_support::waitUntil([&] { return ::waitpid(qemu_, &status, WNOHANG) != 0; }, 10s)) {
      ::kill(qemu_, SIGKILL);
      ::waitpid(qemu_, &status, 0);
    }
  }
  // Comes last, because QEMU keeps its logs and sockets in this directory while it runs.
  std::filesystem::remove_all(root_);
}

// Gives whatever has arrived when the prompt comes, the connection closes or 30 seconds have
// passed; the caller cannot tell these apart by the result alone.
std::string Machine::readUntilPrompt() {
  std::string answer;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  // Looks at the whole answer, since a prompt may come split over two reads.
  while (!answer.ends_with(Prompt) && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{monitor_, POLLIN, 0};
    // The short wait lets the loop look at its deadline even when QEMU stays silent.
    if (::poll(&ready, 1, 200) <= 0) {
      continue;
    }
    char buffer[4096];
    const ssize_t got = ::read(monitor_, buffer, sizeof buffer);
    if (got <= 0) {
      break;
    }
    answer.append(buffer, static_cast<size_t>(got));
  }
  return answer;
}

std::string Machine::monitorCommand(const std::string& command) {
  if (monitor_ < 0) {
    return "";
  }
  const std::string line = command + "\n";
  // Not a signal when QEMU has already gone (a machine that powered itself off).
  if (::send(monitor_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
    return "";
  }
  // After quit QEMU exits without another prompt, so there is nothing to read.
  return command == "quit" ? "" : readUntilPrompt();
}

void Machine::pressKey(const std::string& key) { monitorCommand("sendkey " + key); }

std::optional<Screenshot> Machine::screenshot() {
  // Two names take turns: shots 0, 1 and 2 go to screen-0, screen-1 and screen-0, so that the
  // directory does not grow with each picture.
  const std::filesystem::path file = root_ / ("screen-" + std::to_string(shots_++ % 2) + ".ppm");
  // Without this a failed screendump would pass off an older picture as the new one.
  std::filesystem::remove(file);
  // Returns once the prompt is back, so that the file is read after QEMU has dealt with the
  // command.
  monitorCommand("screendump " + file.string());
  return readPpm(file);
}

// Searches the whole log since the start, so a report that came before the call counts. The text
// may also be the beginning of a longer report: "exit 1" is found in "exit 12".
bool Machine::waitForReport(const std::string& text, std::chrono::seconds limit) const {
  const std::string wanted = std::string(ReportPrefix) + text;
  return testing_support::waitUntil([&] { return readFile(root_ / "serial.log").find(wanted) != std::string::npos; },
                                    limit);
}

std::optional<int> Machine::waitForExitCode(std::chrono::seconds limit) const {
  const std::optional<long> code = waitForNumber("exit", limit);
  return code ? std::optional<int>(static_cast<int>(*code)) : std::nullopt;
}

std::optional<long> Machine::waitForNumber(const std::string& name, std::chrono::seconds limit) const {
  // The name goes in as part of the expression. With "exit" the line "quorbel-test: exit 3" gives
  // 3.
  const std::regex report(std::string(ReportPrefix) + name + " ([0-9]+)");
  std::optional<long> number;
  testing_support::waitUntil(
      [&] {
        const std::string serial = readFile(root_ / "serial.log");
        std::smatch found;
        // The first match in the log wins, so a later report of the same name is not seen.
        if (std::regex_search(serial, found, report)) {
          number = std::stol(found[1].str());
        }
        return number.has_value();
      },
      limit);
  // Empty when the limit passed without such a report.
  return number;
}

std::string Machine::log() const {
  return "serial port:\n" + readFile(root_ / "serial.log") + "\nQEMU:\n" + readFile(root_ / "qemu.log");
}

}  // namespace linux_console
