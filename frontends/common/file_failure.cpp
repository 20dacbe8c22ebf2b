// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/common/file_failure.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "frontends/common/printable.h"

namespace frontend {

namespace {

// Turns the last recorded file failure into one line for a person on standard error.
// reportFileFailure decides whether that line is due, and describeFileFailure builds it from
// reasonOf, which words the errno value, and directoryOf, which resolves the folder. The file and
// directory names go through printable before they join the line.
std::string reasonOf(const platform::FileFailure& failure) {
  switch (failure.errnoValue) {
    case ENOENT:
      return "not found";
    case ENOTDIR:
      return "a part of its path is not a directory";
    case EISDIR:
      return "is a directory";
    case EACCES:
    case EPERM: {
      // The show refuses devices and pipes with the same number as a locked file.
      std::error_code error;
      // With the error_code overload a failed status query does not throw; the reason then stays
      // "access denied".
      const auto status = std::filesystem::status(failure.path.data(), error);
      if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return "not a plain file";
      }
      return "access denied";
    }
    case EMFILE:
    case ENFILE:
      return "too many open files";
    case EIO:
      return failure.operation == platform::FileOperation::Read ? "read fault" : "device error";
    default: {
      std::string reason = std::strerror(failure.errnoValue);
      if (!reason.empty()) {
        // The cast to unsigned char matters: tolower is undefined for a negative char.
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
      }
      return reason;
    }
  }
}

// The directory of `path` as an absolute path without "." or "..", as far as it exists.
std::string directoryOf(const std::filesystem::path& path) {
  std::error_code error;
  // A bare name such as "Quorbel.dat" has no parent path, so "." stands in and resolves to the
  // current directory.
  const std::filesystem::path parent = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(parent, error);
  if (error) {
    return parent.string();
  }
  return resolved.string();
}

}  // namespace

std::string describeFileFailure(std::string_view program, const platform::FileFailure& failure, TerminalText terminal) {
  const std::filesystem::path path(failure.path.data());
  std::string line(program);
  line += ": ";
  line += printable(path.filename().string(), terminal);
  line += ": " + reasonOf(failure) + " in " + printable(directoryOf(path), terminal);
  line += " (error " + std::to_string(failure.errorNumber) + ")";
  return line;
}

void reportFileFailure(std::string_view program, const platform::DosServices& dos,
                       const platform::ProgramOutcome& outcome, TerminalText terminal) {
  const platform::FileFailure* failure = dos.lastFailure();
  // Only the low byte is compared: error 258 matches exit code 2. Error 256 would mask to 0, so a
  // zero exit code is ruled out first.
  if (failure != nullptr && outcome.exitCode != 0 && (failure->errorNumber & 0xFF) == outcome.exitCode &&
      ::isatty(STDERR_FILENO) == 1) {
    std::fprintf(stderr, "%s\n", describeFileFailure(program, *failure, terminal).c_str());
  }
}

}  // namespace frontend
