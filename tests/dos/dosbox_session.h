// SPDX-License-Identifier: GPL-2.0-or-later
// QUORBEL.COM run in DOSBox on a display of its own (Xvfb), started and stopped by the
// test: drive C holds the program, QPROBE.COM and the data file; a batch file runs them
// and writes the exit code and the machine's state before and after into files on C.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/emulated/frame.h"

namespace dosbox {

struct Options {
  std::optional<std::string> dataFileName;  // none: no data file at all
  std::string dataFile;
  uint64_t dataFileSize = 0;      // more than dataFile's: a hole of zeros after it, to this size
  bool typeAhead = false;         // Enter, Esc, Enter, Enter typed before the show starts
  bool breakKey = false;          // Ctrl+Scroll Lock is Ctrl-Break
  bool redirectOutput = false;    // standard output into OUTPUT.TXT
  bool dataIsADirectory = false;  // a directory of the data file's name instead of the file
  bool holdAtEnd = false;         // the screen the show left stays until a key
  bool holdFinalScreen = false;   // after the show, DOS waits for a key as scripts/play-dos does
};

// The probe's view of the machine: cursor shape and position and three vectors as text.
struct MachineState {
  std::string cursorShape;     // "06 07"
  std::string cursorPosition;  // "row 11 column 1"
  std::vector<std::string> vectors;
  unsigned long ticks = 0;
};

// 720x400 pixels, three bytes each, as DOSBox's window shows them.
using Screenshot = std::vector<platform::Rgb8>;

class Session {
 public:
  Session(const std::filesystem::path& programs, const Options& options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // A key by its X name (space, Escape, Next, ctrl+Scroll_Lock), through XTEST.
  void pressKey(const std::string& key);
  std::optional<Screenshot> screenshot() const;
  // The exit code once DOSBox has run the batch file to its end.
  std::optional<int> waitForExitCode(std::chrono::seconds limit);
  std::optional<MachineState> stateBefore() const { return state("BEFORE.TXT"); }
  std::optional<MachineState> stateAfter() const { return state("AFTER.TXT"); }
  std::string output() const;
  // What went wrong on the way, for a failing assertion.
  std::string log() const;

 private:
  std::optional<MachineState> state(const std::string& file) const;
  bool findWindow() const;

  std::filesystem::path root_;
  std::filesystem::path drive_;
  std::string display_;
  pid_t xvfb_ = -1;
  pid_t dosbox_ = -1;
  mutable std::string window_;
  std::optional<int> dosboxStatus_;
};

}  // namespace dosbox
