// SPDX-License-Identifier: GPL-2.0-or-later
// The line on standard error that names the text file the show could not read, and the
// escaping that keeps names and arguments from driving the terminal they are shown on.
#include "frontends/common/file_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "frontends/common/printable.h"

namespace {

platform::FileFailure failureOf(platform::FileOperation operation, int errnoValue, uint16_t number,
                                const std::string& path) {
  platform::FileFailure failure{operation, errnoValue, number, {}};
  std::snprintf(failure.path.data(), failure.path.size(), "%s", path.c_str());
  return failure;
}

TEST(FileFailureLine, NamesTheFileItsDirectoryTheReasonAndTheNumber) {
  const std::string here = std::filesystem::current_path().string();
  struct Case {
    platform::FileFailure failure;
    std::string line;
  };
  const Case cases[] = {
      {failureOf(platform::FileOperation::Open, ENOENT, 2, "./Quorbel.dat"),
       "quorbel: Quorbel.dat: not found in " + here + " (error 2)"},
      {failureOf(platform::FileOperation::Open, EACCES, 5, "/etc/../etc/shadow"),
       "quorbel: shadow: access denied in /etc (error 5)"},
      {failureOf(platform::FileOperation::Open, ENOTDIR, 3, "/etc/passwd/x"),
       "quorbel: x: a part of its path is not a directory in /etc/passwd (error 3)"},
      {failureOf(platform::FileOperation::Read, EIO, 161, "/no/such/dir/notes.txt"),
       "quorbel: notes.txt: read fault in /no/such/dir (error 161)"},
      {failureOf(platform::FileOperation::Open, EACCES, 5, "/dev/null"),
       "quorbel: null: not a plain file in /dev (error 5)"},
      {failureOf(platform::FileOperation::Open, EISDIR, 5, "notes"),
       "quorbel: notes: is a directory in " + here + " (error 5)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frontend::describeFileFailure("quorbel", c.failure), c.line);
  }
}

TEST(Printable, ShowsControlCharactersAsEscapesAndLeavesTextAlone) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"notes.txt", "notes.txt"},
      {"caf\xC3\xA9 \xE2\x96\x88", "caf\xC3\xA9 \xE2\x96\x88"},  // UTF-8 stays
      {"a\x1B[2Jb", R"(a\x1B[2Jb)"},
      {"tab\there\r\n", R"(tab\x09here\x0D\x0A)"},
      {"del\x7F", R"(del\x7F)"},
      {"c1\xC2\x9B"
       "31m",
       R"(c1\xC2\x9B31m)"},  // CSI as U+009B
      {"\xC2\xA0nbsp", "\xC2\xA0nbsp"},
      // Bytes that are not UTF-8, each escaped alone, and the text after them kept.
      {"raw\x9B"
       "31m",
       R"(raw\x9B31m)"},
      {"caf\xE9.txt", R"(caf\xE9.txt)"},                           // Latin-1
      {"cut\xE2\x96", R"(cut\xE2\x96)"},                           // a sequence cut off at the end
      {"cut\xE2\x96x\xE2\x96\x88", "cut\\xE2\\x96x\xE2\x96\x88"},  // and in the middle
      {"\xC0\x9B", R"(\xC0\x9B)"},                                 // an overlong form
      {"\xED\xA0\x80", R"(\xED\xA0\x80)"},                         // a surrogate
      {"\xF4\x90\x80\x80", R"(\xF4\x90\x80\x80)"},                 // past U+10FFFF
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                    // U+1F600 stays
  };
  for (const auto& c : cases) {
    EXPECT_EQ(frontend::printable(c.text), c.shown);
  }
  const platform::FileFailure failure =
      failureOf(platform::FileOperation::Open, ENOENT, 2, "/no/such/\x1B]0;owned\x07/x\x1B[31m");
  EXPECT_EQ(frontend::describeFileFailure("quorbel", failure),
            "quorbel: x\\x1B[31m: not found in /no/such/\\x1B]0;owned\\x07 (error 2)");
  const platform::FileFailure latin1 = failureOf(platform::FileOperation::Open, ENOENT, 2,
                                                 "/no/\xE9t\xE9/\x9B"
                                                 "2J");
  EXPECT_EQ(frontend::describeFileFailure("quorbel", latin1),
            "quorbel: \\x9B2J: not found in /no/\\xE9t\\xE9 (error 2)");
  // To a terminal that takes bytes as characters, well-formed UTF-8 is bytes as well: Û
  // (C3 9B) would bring a CSI, and so every byte from 80h up is escaped.
  const platform::FileFailure utf8Name =
      failureOf(platform::FileOperation::Open, ENOENT, 2, "/caf\xC3\xA9/\xC3\x9B[2J.txt");
  EXPECT_EQ(frontend::describeFileFailure("quorbel", utf8Name, frontend::TerminalText::Bytes),
            "quorbel: \\xC3\\x9B[2J.txt: not found in /caf\\xC3\\xA9 (error 2)");
  EXPECT_EQ(frontend::describeFileFailure("quorbel", utf8Name),
            "quorbel: \xC3\x9B[2J.txt: not found in /caf\xC3\xA9 (error 2)");
}

}  // namespace
