// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/show_fixture.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "core/show/program.h"
#include "core/termination/termination.h"
#include "core/viewer/text_viewer.h"
#include "platform/pc.h"

namespace testing_support {

// Gives a test a show in a directory of its own, and reads back the emulated screen and the
// viewer's lines. ShowRun writes the data file and points the emulated DOS at the directory before
// anything runs; run() then hands the PC to the program runner, with the keys already queued on
// the host. loadedLines reads the global viewer state, so call it after the run it is about and
// before another program zeroes that state.
TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorbel-test-XXXXXX").string();
  // mkdtemp replaces the six X in place, so `pattern` holds the real name only after this call.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary directory");
  }
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  // The overload with an error code reports failure without throwing, as a destructor needs.
  std::filesystem::remove_all(path_, ignored);
}

void TemporaryDirectory::writeFile(const std::string& name, const std::string& bytes) const {
  // The unnamed stream closes at the end of the statement, so the bytes are written out before the
  // show opens the file. Binary mode keeps CR LF as given.
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

ShowRun::ShowRun(std::optional<std::string> dataFile) {
  // An empty string still makes a file, of no bytes.
  if (dataFile) {
    directory_.writeFile("Quorbel.dat", *dataFile);
  }
  pc_.dos().setCurrentDirectory(directory_.path().string());
}

ShowRun& ShowRun::answerEveryWait() {
  host_.atWait(headless::Input::character(' '))
      .atWait(headless::Input::esc())
      .atWait(headless::Input::character(' '))
      .atWait(headless::Input::character(' '));
  return *this;
}

platform::ProgramOutcome ShowRun::run() { return run(&quorbel::programEntry); }

platform::ProgramOutcome ShowRun::run(platform::ProgramEntry entry) { return platform::runProgram(pc_, entry); }

std::string rowText(const platform::EmulatedPc& pc, uint8_t row) {
  std::string text;
  for (uint8_t column = 0; column < platform::TextColumns; ++column) {
    // The adapter counts rows from 0: row 1 here is its row 0.
    text.push_back(static_cast<char>(pc.adapter().character(column, static_cast<uint8_t>(row - 1))));
  }
  return text;
}

std::string rowAttributes(const platform::EmulatedPc& pc, uint8_t row) {
  std::string attributes;
  for (uint8_t column = 0; column < platform::TextColumns; ++column) {
    attributes.push_back(static_cast<char>(pc.adapter().attribute(column, static_cast<uint8_t>(row - 1))));
  }
  return attributes;
}

void viewerOnlyEntry() {
  quorbel::zeroModuleState();
  quorbel::prepareTermination();
  platform::startConsole(&quorbel::haltProgram);
  quorbel::runTextViewer();
  quorbel::haltProgram(0);
}

std::vector<std::string> loadedLines() {
  std::vector<std::string> lines;
  const quorbel::ViewerText& text = quorbel::viewerState.viewerText;
  for (uint16_t n = 1; n <= text.lineCount; ++n) {
    lines.emplace_back(text.line(n).characters.data(), text.line(n).length);
  }
  return lines;
}

std::string crlfLines(int count, const std::string& prefix) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    bytes += prefix + std::to_string(i) + "\r\n";
  }
  return bytes;
}

}  // namespace testing_support
