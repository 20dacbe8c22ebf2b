// SPDX-License-Identifier: GPL-2.0-or-later
// Debian's kernel and the test's initramfs (tests/linux_console/build-machine) booted in
// QEMU, started and stopped by the test: its screen read with the monitor's screendump,
// keys sent with sendkey, both through the monitor's socket in a directory of its own;
// what the machine's init reports read from its serial port, written to a file. Or the show
// on the machine's second serial port instead (ttyS1, 9,600 baud), whose bytes the test
// reads and whose keys it types through a socket.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/emulated/frame.h"

namespace linux_console {

enum class Console { TextMode, Framebuffer };

struct MachineOptions {
  Console console = Console::TextMode;
  std::string colour = "auto";  // quorbel's --colour
  // When given, the show runs on ttyS1 with this TERM, and not on the console.
  std::string serialLineTerm;
  // On ttyS1, the show itself leads the line's session, as a login program does: its exit
  // hangs the line up. Otherwise a shell leads it, which lets the line go once it is sent.
  bool showLeadsTheLine = false;
};

// Pixels as QEMU shows the screen, row by row from the top left.
struct Screenshot {
  size_t width = 0;
  size_t height = 0;
  std::vector<platform::Rgb8> pixels;
  const platform::Rgb8& at(size_t x, size_t y) const { return pixels[y * width + x]; }
};

class Machine {
 public:
  Machine(const std::filesystem::path& files, const MachineOptions& options);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // A key by its QEMU name (spc, esc, ret, pgdn).
  void pressKey(const std::string& key);
  std::optional<Screenshot> screenshot();
  // Waits for the init's report "quorbel-test: TEXT" on the serial port.
  bool waitForReport(const std::string& text, std::chrono::seconds limit) const;
  // The show's exit code, once the init has reported it.
  std::optional<int> waitForExitCode(std::chrono::seconds limit) const;
  // The init's report "quorbel-test: NAME N", once it has come.
  std::optional<long> waitForNumber(const std::string& name, std::chrono::seconds limit) const;
  // The show's serial line, connected from the start (-1 when the machine has none): QEMU
  // sends the guest's bytes as fast as this socket takes them, and what the test writes
  // comes in on the guest's ttyS1.
  int serialLine() const { return serialLine_; }
  // The serial port's output and QEMU's own messages, for a failing assertion.
  std::string log() const;

 private:
  std::string monitorCommand(const std::string& command);
  std::string readUntilPrompt();

  std::filesystem::path root_;
  pid_t qemu_ = -1;
  int monitor_ = -1;
  int serialLine_ = -1;
  int shots_ = 0;
};

}  // namespace linux_console
