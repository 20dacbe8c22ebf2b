// SPDX-License-Identifier: GPL-2.0-or-later
// A whole show on the virtual clock: a temporary current directory with an optional
// Quorbel.dat, a scripted host and one emulated PC.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frontends/headless/scripted_host.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/program_runner.h"

namespace testing_support {

class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void writeFile(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

class ShowRun {
 public:
  // Without content there is no Quorbel.dat at all.
  explicit ShowRun(std::optional<std::string> dataFile = std::string{});

  headless::ScriptedHost& host() { return host_; }
  platform::EmulatedPc& pc() { return pc_; }
  const TemporaryDirectory& directory() const { return directory_; }

  // Answers the title, viewer, logo and information waits with a space, Esc, space, space.
  ShowRun& answerEveryWait();
  platform::ProgramOutcome run();
  platform::ProgramOutcome run(platform::ProgramEntry entry);

 private:
  TemporaryDirectory directory_;
  headless::ScriptedHost host_;
  platform::EmulatedPc pc_{&host_};
};

// Row `row` (1-based) as its 80 character bytes.
std::string rowText(const platform::EmulatedPc& pc, uint8_t row);
// Row `row` as its 80 attribute bytes.
std::string rowAttributes(const platform::EmulatedPc& pc, uint8_t row);
// The bytes of the data file as written: lines joined with CR LF, each line ended.
std::string crlfLines(int count, const std::string& prefix = "Line ");

// A program that runs only the text viewer, started and ended as the show would.
void viewerOnlyEntry();
// The lines the viewer loaded, each as its bytes.
std::vector<std::string> loadedLines();

inline platform::ProgramOutcome exited(uint8_t code) { return {platform::ProgramOutcome::Ending::Exited, code}; }

}  // namespace testing_support
