// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/common/show_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "core/viewer/text_viewer.h"
#include "frontends/common/printable.h"
#include "frontends/common/stack_room.h"
#include "platform/emulated/dos_errors.h"
#include "platform/pc.h"

#ifndef QUORBEL_VERSION
// Fills a command line's table with the options of the show, composes the help, and turns the
// parsed arguments into an exit code, or into nothing when the show should play. The handlers
// write through references to the caller's variables, so these must outlive the CommandLine, and
// the same ones must be handed to takeCommandLine() or answerCommandLine(), which read them after
// parsing. Answers go to standard output and refusals to standard error, each with its own exit
// code.
#define QUORBEL_VERSION "unknown"
#endif

namespace frontend {

namespace {

// The lines are broken by hand and not wrapped again, so a longer file name or limit makes its
// line longer; check them against HelpWidth after a change.
std::string showHelp() {
  return "The show: the screen dims, two captions, the title picture, a pager for the\n"
         "text file, the logo picture, then the information picture, which stays on the\n"
         "screen when the program ends.\n"
         "\n"
         "The text file is FILE, or else " +
         std::string(quorbel::TextFileName) +
         " in the current directory (found\n"
         "under any case of its name). Its bytes are code page 437 and show as on a PC.\n"
         "Lines end in CR LF (DOS), CR or LF (Unix). At most " +
         std::to_string(quorbel::MaxTextLines) + " lines of at most " + std::to_string(quorbel::MaxLineLength) +
         "\n"
         "characters are shown; longer lines are cut, and a Ctrl-Z byte (1Ah) ends the\n"
         "text.\n"
         "\n"
         "Keys:\n"
         "  title, logo and information pictures   any key goes on\n"
         "  text pager                             Up and Down move a line, PgUp and\n"
         "                                         PgDn a page, Esc goes on\n"
         "  at any time                            Ctrl-C ends the show at the next\n"
         "                                         output or key read; a second Ctrl-C\n"
         "                                         ends it at once\n"
         "\n";
}

// One exit status of the help: its numbers, then what it means, in aligned columns.
constexpr size_t ExitStatusColumn = 11;

// Pads the numbers to the column: "  3, 4, 5" is 9 long and gets two spaces. Numbers that reach
// the column still get one, so they never run into the meaning. The caller supplies the line's
// end.
std::string exitStatus(const std::string& numbers, std::string_view meaning) {
  std::string row = "  " + numbers;
  row.append(row.size() < ExitStatusColumn ? ExitStatusColumn - row.size() : 1, ' ');
  return row + std::string(meaning);
}

std::string deviceErrorNumber(uint8_t deviceError) { return std::to_string(platform::deviceErrorNumber(deviceError)); }

// Only cannotStart is wrapped here. The other meanings carry their own line breaks, each followed
// by eleven spaces, which must change together with ExitStatusColumn.
std::string exitStatusHelp(std::string_view cannotStart) {
  namespace device = platform::device_error;
  return "Exit status:\n" + exitStatus("0", "the show ended, or --help or --version answered\n") +
         exitStatus("1", wrapWords(cannotStart, ExitStatusColumn, HelpWidth) + "\n") +
         exitStatus("2",
                    "the text file was not found (\"Runtime error 002 at ...\" on\n"
                    "           standard output, and on a terminal a line on standard error\n"
                    "           that names the file)\n") +
         exitStatus("3, 4, 5",
                    "the text file's path was not found, too many files were open,\n"
                    "           access was denied or it is not a plain file\n") +
         exitStatus(deviceErrorNumber(device::NotReady) + ", " + deviceErrorNumber(device::ReadFault),
                    "the text file's device was not ready, or a read failed\n") +
         exitStatus(deviceErrorNumber(device::GeneralFailure), "any other failure of the text file\n") +
         exitStatus(std::to_string(UsageExitCode), "a wrong command line\n") +
         exitStatus(std::to_string(NoRoomExitCode), "the stack limit (ulimit -s) is below the " +
                                                        std::to_string(NeededStackBytes / 1024) +
                                                        " KiB the show needs\n") +
         exitStatus(std::to_string(WriteFailedExitCode), "the help or the version could not be written\n") +
         exitStatus(std::to_string(platform::BreakExitCode), "ended by Ctrl-C or a signal\n");
}

}  // namespace

// The handlers only note the wish, and the answer waits until the whole line has parsed. A mistake
// after --help is therefore still refused.
void addHelpAndVersion(CommandLine& commandLine, bool& helpWanted, bool& versionWanted) {
  commandLine.add({.longName = "help",
                   .shortName = 'h',
                   .help = "show this help and exit",
                   .apply = [&helpWanted](std::string_view) {
                     helpWanted = true;
                     return std::string();
                   }});
  commandLine.add({.longName = "version",
                   .shortName = 'V',
                   .help = "show the version and exit",
                   .apply = [&versionWanted](std::string_view) {
                     versionWanted = true;
                     return std::string();
                   }});
}

// The file name is copied into options, so it does not depend on the argument's storage.
void addShowOptions(CommandLine& commandLine, ShowOptions& options) {
  addHelpAndVersion(commandLine, options.helpWanted, options.versionWanted);
  commandLine.setOperand(
      {.name = "FILE", .apply = [&options](std::string_view file) { options.textFile = std::string(file); }});
}

// The summary is wrapped here, but needs goes in as it stands and must bring its own line breaks.
std::string helpText(const CommandLine& commandLine, const FrontEndDescription& description) {
  std::string text = "Usage: " + std::string(description.program) + " " + commandLine.usageArguments() + "\n";
  text += wrapWords(description.summary, 0, HelpWidth) + "\n\n";
  text += showHelp();
  if (!description.needs.empty()) {
    text += std::string(description.needs) + "\n";
  }
  text += "Options:\n" + commandLine.optionsHelp() + "\n";
  text += exitStatusHelp(description.cannotStart);
  return text;
}

// The macro is joined to its neighbours as adjacent literals, so a build that defines it must give
// a quoted string.
std::string versionText(std::string_view program) { return std::string(program) + " " QUORBEL_VERSION "\n"; }

int writeAnswer(std::string_view program, std::string_view what, std::string_view text) {
  // Cleared so that an error left by an earlier call is not reported as the cause of this one.
  errno = 0;
  // fwrite() may only fill the buffer, so a full disk can first show at the flush; without it the
  // program would return 0 for text that was lost.
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  // Kept before fprintf() below can change it. A failure that set no errno leaves 0 and gets the
  // general wording.
  const int error = errno;
  if (written) {
    return 0;
  }
  std::fprintf(stderr, "%.*s: cannot write the %.*s: %s\n", static_cast<int>(program.size()), program.data(),
               static_cast<int>(what.size()), what.data(),
               error != 0 ? std::strerror(error) : "standard output failed");
  return WriteFailedExitCode;
}

// The message can quote arguments as they were typed, so all of it goes through printable(). The
// names are printed with a length because a string_view need not end in a null.
int refuseCommandLine(std::string_view program, std::string_view error) {
  std::fprintf(stderr, "%.*s: %s (try '%.*s --help')\n", static_cast<int>(program.size()), program.data(),
               printable(error).c_str(), static_cast<int>(program.size()), program.data());
  return UsageExitCode;
}

// The two flags must stay references: parse() sets them through the handlers during this call, and
// copies taken at the call would still hold the old values.
std::optional<int> answerCommandLine(const CommandLine& commandLine, std::string_view program, int argc,
                                     const char* const* argv, const bool& helpWanted, const bool& versionWanted,
                                     const std::function<std::string()>& help) {
  // With argc 3 the span holds argv[1] and argv[2]. An argc of 0 or 1 gives an empty span, where a
  // plain argc - 1 could turn into a huge size.
  const std::span<const char* const> arguments(argv + 1, argc > 1 ? static_cast<size_t>(argc - 1) : 0);
  const ParseResult result = commandLine.parse(arguments);
  if (!result.ok) {
    return refuseCommandLine(program, result.error);
  }
  // Help wins when both were asked for, whatever their order. Its text is built only here, so an
  // ordinary start does not pay for it.
  if (helpWanted) {
    return writeAnswer(program, "help", help());
  }
  if (versionWanted) {
    return writeAnswer(program, "version", versionText(program));
  }
  return std::nullopt;
}

std::optional<int> takeCommandLine(const CommandLine& commandLine, const ShowOptions& options,
                                   const FrontEndDescription& description, int argc, const char* const* argv) {
  return answerCommandLine(commandLine, description.program, argc, argv, options.helpWanted, options.versionWanted,
                           [&] { return helpText(commandLine, description); });
}

}  // namespace frontend
