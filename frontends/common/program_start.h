// SPDX-License-Identifier: GPL-2.0-or-later
// How a program that plays the show starts, before it opens its screen: its command line
// answered, room on the stack, and the text file named on the command line given to the
// machine.
#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

#include "frontends/common/show_options.h"
#include "platform/emulated/emulated_pc.h"

namespace frontend {

// Takes the command line (takeCommandLine) and makes room on the stack
// (refuseSmallStack). Returns the exit code when the program should end now, nothing when
// the show should play.
std::optional<int> takeStart(const CommandLine& commandLine, const ShowOptions& options,
                             const FrontEndDescription& description, int argc, const char* const* argv);

// Has the machine's DOS find the file named on the command line, if any, under `dosName`.
// A path the machine cannot hold is a wrong command line: one line on `errors`, the name
// in it made printable, and then UsageExitCode to end with.
std::optional<int> useTextFile(platform::EmulatedPc& pc, const ShowOptions& options, const char* dosName,
                               std::string_view program, std::FILE* errors = stderr);

}  // namespace frontend
