// SPDX-License-Identifier: GPL-2.0-or-later
// The text file named on the command line, given to the machine or refused with a line that
// cannot drive the terminal it is read on.
#include "frontends/common/program_start.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// What `write` wrote to the stream it was given.
template <typename Write>
std::string written(Write write) {
  const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::tmpfile(), &std::fclose);
  write(file.get());
  std::rewind(file.get());
  std::string text;
  for (int c = std::fgetc(file.get()); c != EOF; c = std::fgetc(file.get())) {
    text.push_back(static_cast<char>(c));
  }
  return text;
}

TEST(UseTextFile, GivesTheMachineTheFileOrNoneWithoutAWord) {
  for (const char* file : {"", "notes/Issue 7.txt"}) {
    SCOPED_TRACE(file);
    platform::EmulatedPc pc;
    frontend::ShowOptions options;
    options.textFile = file;
    std::optional<int> exitCode;
    const std::string said = written(
        [&](std::FILE* errors) { exitCode = frontend::useTextFile(pc, options, "Quorbel.dat", "quorbel", errors); });
    EXPECT_FALSE(exitCode.has_value());
    EXPECT_EQ(said, "");
  }
}

TEST(UseTextFile, RefusesAPathTooLongInOneLineThatShowsItsControlsEscaped) {
  platform::EmulatedPc pc;
  frontend::ShowOptions options;
  options.textFile = "\x1b]0;owned\a" + std::string(8192, 'a');
  std::optional<int> exitCode;
  const std::string said = written([&](std::FILE* errors) {
    exitCode = frontend::useTextFile(pc, options, "Quorbel.dat", "quorbel-window", errors);
  });
  EXPECT_EQ(exitCode, frontend::UsageExitCode);
  EXPECT_TRUE(said.starts_with("quorbel-window: \\x1B]0;owned\\x07aaa")) << said.substr(0, 40);
  EXPECT_TRUE(said.ends_with("aaa: the path is too long\n"));
  EXPECT_EQ(said.find('\x1b'), std::string::npos);
  EXPECT_EQ(said.find('\a'), std::string::npos);
}

}  // namespace
