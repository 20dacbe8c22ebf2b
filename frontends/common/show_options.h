// SPDX-License-Identifier: GPL-2.0-or-later
// The command line every front end of the show shares: --help, --version and the text
// file to page instead of Quorbel.dat. A front end adds its own options to the same
// CommandLine before it calls takeCommandLine.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/common/command_line.h"

namespace frontend {

// The exit code of a wrong command line (EX_USAGE of sysexits.h).
inline constexpr int UsageExitCode = 64;
// The exit code when the help or the version could not be written (EX_IOERR).
inline constexpr int WriteFailedExitCode = 74;

struct ShowOptions {
  bool helpWanted = false;
  bool versionWanted = false;
  std::string textFile;  // empty: Quorbel.dat in the current directory
};

struct FrontEndDescription {
  std::string_view program;      // "quorbel"
  std::string_view summary;      // what the program does, one line
  std::string_view needs;        // what it needs of its surroundings, lines of help; may be empty
  std::string_view cannotStart;  // why it exits with 1 at once, as in "no terminal to play in"
};

// --help (-h) and --version (-V), each setting its flag.
void addHelpAndVersion(CommandLine& commandLine, bool& helpWanted, bool& versionWanted);
// Those two and the text file.
void addShowOptions(CommandLine& commandLine, ShowOptions& options);

std::string helpText(const CommandLine& commandLine, const FrontEndDescription& description);
std::string versionText(std::string_view program);

// Writes `text` to standard output; when that fails (a full disk, a closed pipe) says so in
// one line on standard error and returns WriteFailedExitCode, else 0.
int writeAnswer(std::string_view program, std::string_view what, std::string_view text);

// Says on standard error, in one line, why the command line is wrong and where help is;
// returns UsageExitCode.
int refuseCommandLine(std::string_view program, std::string_view error);

// Parses the arguments after the program's name and answers --help (with `help`'s text)
// and --version on standard output, as addHelpAndVersion's flags ask, and a wrong command
// line with one line on standard error. Returns the exit code when the program should end
// now, nothing when it should go on.
std::optional<int> answerCommandLine(const CommandLine& commandLine, std::string_view program, int argc,
                                     const char* const* argv, const bool& helpWanted, const bool& versionWanted,
                                     const std::function<std::string()>& help);
// answerCommandLine for a program that plays the show, with its help text.
std::optional<int> takeCommandLine(const CommandLine& commandLine, const ShowOptions& options,
                                   const FrontEndDescription& description, int argc, const char* const* argv);

}  // namespace frontend
