// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/common/show_options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>

#include "frontends/common/printable.h"
#include "platform/pc.h"

#ifndef QUORBEL_VERSION
#define QUORBEL_VERSION "unknown"
#endif

namespace frontend {

namespace {

constexpr std::string_view ShowHelp =
    "The show: the screen dims, two captions, the title picture, a pager for the\n"
    "text file, the logo picture, then the information picture, which stays on the\n"
    "screen when the program ends.\n"
    "\n"
    "The text file is FILE, or else Quorbel.dat in the current directory (found\n"
    "under any case of its name). Its bytes are code page 437 and show as on a PC.\n"
    "Lines end in CR LF (DOS), CR or LF (Unix). At most 200 lines of at most 80\n"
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

constexpr std::string_view ExitHelpStart =
    "Exit status:\n"
    "  0        the show ended, or --help or --version answered\n"
    "  1        ";
constexpr std::string_view ExitHelpRest =
    "  2        the text file was not found (\"Runtime error 002 at ...\" on\n"
    "           standard output, and on a terminal a line on standard error\n"
    "           that names the file)\n"
    "  3, 4, 5  the text file's path was not found, too many files were open,\n"
    "           access was denied or it is not a plain file\n"
    "  152, 161 the text file's device was not ready, or a read failed\n"
    "  162      any other failure of the text file\n"
    "  64       a wrong command line\n"
    "  71       the stack limit (ulimit -s) is below the 128 KiB the show needs\n"
    "  74       the help or the version could not be written\n";

// One entry of the exit statuses: the number in its column, then what it means.
std::string exitStatusEntry(unsigned status, std::string_view meaning) {
  constexpr size_t MeaningColumn = 11;
  std::string entry = "  " + std::to_string(status);
  entry.resize(std::max(entry.size() + 1, MeaningColumn), ' ');
  return entry + std::string(meaning) + "\n";
}

}  // namespace

void addShowOptions(CommandLine& commandLine, ShowOptions& options) {
  commandLine.add(
      {.longName = "help", .shortName = 'h', .help = "show this help and exit", .apply = [&options](std::string_view) {
         options.helpWanted = true;
         return std::string();
       }});
  commandLine.add({.longName = "version",
                   .shortName = 'V',
                   .help = "show the version and exit",
                   .apply = [&options](std::string_view) {
                     options.versionWanted = true;
                     return std::string();
                   }});
  commandLine.setOperand(
      {.name = "FILE", .apply = [&options](std::string_view file) { options.textFile = std::string(file); }});
}

std::string helpText(const CommandLine& commandLine, const FrontEndDescription& description) {
  std::string text = "Usage: " + std::string(description.program) + " " + commandLine.usageArguments() + "\n";
  text += wrapWords(description.summary, 0, HelpWidth) + "\n\n";
  text += ShowHelp;
  if (!description.needs.empty()) {
    text += std::string(description.needs) + "\n";
  }
  text += "Options:\n" + commandLine.optionsHelp() + "\n";
  text += ExitHelpStart;
  text += wrapWords(description.cannotStart, 11, HelpWidth) + "\n";
  text += ExitHelpRest;
  text += exitStatusEntry(platform::BreakExitCode, "ended by Ctrl-C or a signal");
  return text;
}

std::string versionText(std::string_view program) { return std::string(program) + " " QUORBEL_VERSION "\n"; }

int writeAnswer(std::string_view program, std::string_view what, std::string_view text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  const int error = errno;
  if (written) {
    return 0;
  }
  std::fprintf(stderr, "%.*s: cannot write the %.*s: %s\n", static_cast<int>(program.size()), program.data(),
               static_cast<int>(what.size()), what.data(),
               error != 0 ? std::strerror(error) : "standard output failed");
  return WriteFailedExitCode;
}

std::optional<int> takeCommandLine(const CommandLine& commandLine, const ShowOptions& options,
                                   const FrontEndDescription& description, int argc, const char* const* argv) {
  const std::span<const char* const> arguments(argv + 1, argc > 1 ? static_cast<size_t>(argc - 1) : 0);
  const ParseResult result = commandLine.parse(arguments);
  if (!result.ok) {
    std::fprintf(stderr, "%.*s: %s (try '%.*s --help')\n", static_cast<int>(description.program.size()),
                 description.program.data(), printable(result.error).c_str(),
                 static_cast<int>(description.program.size()), description.program.data());
    return UsageExitCode;
  }
  if (options.helpWanted) {
    return writeAnswer(description.program, "help", helpText(commandLine, description));
  }
  if (options.versionWanted) {
    return writeAnswer(description.program, "version", versionText(description.program));
  }
  return std::nullopt;
}

}  // namespace frontend
