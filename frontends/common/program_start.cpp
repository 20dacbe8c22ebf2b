// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/common/program_start.h"

#include "frontends/common/printable.h"
#include "frontends/common/stack_room.h"

namespace frontend {

// Runs the steps before the show, each giving an exit code to end with or nothing to go on. The
// command line comes first, so --help is answered before the stack is looked at. Parsing also
// fills options.textFile, so takeStart() has to run before useTextFile().
std::optional<int> takeStart(const CommandLine& commandLine, const ShowOptions& options,
                             const FrontEndDescription& description, int argc, const char* const* argv) {
  if (const auto exitCode = takeCommandLine(commandLine, options, description, argc, argv)) {
    return exitCode;
  }
  return refuseSmallStack(description.program);
}

std::optional<int> useTextFile(platform::EmulatedPc& pc, const ShowOptions& options, const char* dosName,
                               std::string_view program, std::FILE* errors) {
  // An empty FILE argument counts as none, and the machine's own lookup stays untouched.
  if (options.textFile.empty() || pc.dos().redirectFile(dosName, options.textFile)) {
    return std::nullopt;
  }
  std::fprintf(errors, "%.*s: %s: the path is too long\n", static_cast<int>(program.size()), program.data(),
               printable(options.textFile).c_str());
  return UsageExitCode;
}

}  // namespace frontend
