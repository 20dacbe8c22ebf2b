// The line on standard error that names the text file the show could not read.
#include "frontends/common/file_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Builds failure records by hand and compares the line made from each with the whole text
// expected, so no case has to make a real open or read fail. The path is copied into the record's
// fixed-size array, where snprintf cuts a longer one short and still ends it with a null.
platform::FileFailure failureOf(platform::FileOperation operation, int errnoValue, uint16_t number,
                                const std::string& path) {
  platform::FileFailure failure{operation, errnoValue, number, {}};
  std::snprintf(failure.path.data(), failure.path.size(), "%s", path.c_str());
  return failure;
}

TEST(FileFailureLine, NamesTheFileItsDirectoryTheReasonAndTheNumber) {
  // Relative paths are reported against the current directory, so "./Quorbel.dat" and "notes" both
  // expect it in full.
  const std::string here = std::filesystem::current_path().string();
  struct Case {
    platform::FileFailure failure;
    std::string line;
  };
  // The shadow and null rows share operation, EACCES and number 5 yet expect different reasons, so
  // the wording depends on the path too.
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

}  // namespace
