// SPDX-License-Identifier: GPL-2.0-or-later
// quorbel: the show in the controlling terminal.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/show/program.h"
#include "core/viewer/text_viewer.h"
#include "frontends/common/command_line.h"
#include "frontends/common/file_failure.h"
#include "frontends/common/program_start.h"
#include "frontends/common/show_options.h"
#include "frontends/terminal/capability_query.h"
#include "frontends/terminal/signal_handling.h"
#include "frontends/terminal/terminal_device.h"
#include "frontends/terminal/terminal_host.h"
#include "frontends/terminal/terminal_report.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/program_runner.h"

namespace {

constexpr frontend::FrontEndDescription Description{
    .program = "quorbel",
    .summary = "Plays the Quorbel announcement show (80x25 VGA text mode) in this terminal.",
    .needs =
        "The terminal: UTF-8 (one that does not decode it is drawn in 7-bit stand-ins),\n"
        "at least 80 columns and 24 rows (a smaller one is asked to grow while the show\n"
        "waits), colours as deep as it tells. Ctrl-Z suspends the show; the terminal is\n"
        "given back as it was on every way out.\n",
    .cannotStart = "no terminal to play in (none controls the program, as under cron or a service)"};

}  // namespace

int main(int argc, char** argv) {
  frontend::ShowOptions options;
  frontend::CommandLine commandLine;
  frontend::addShowOptions(commandLine, options);
  terminal::ColourChoice colourChoice = terminal::ColourChoice::Auto;
  commandLine.add({.longName = "colour",
                   .value = frontend::OptionValue::Required,
                   .valueName = "WHEN",
                   .help = "colours as auto (the default), palette, 24bit, 256, 16 or none",
                   .apply = [&colourChoice](std::string_view value) -> std::string {
                     const auto choice = terminal::parseColourChoice(value);
                     if (!choice) {
                       return "takes auto, palette, 24bit, 256, 16 or none, not '" + std::string(value) + "'";
                     }
                     colourChoice = *choice;
                     return "";
                   }});
  bool reportOnly = false;
  commandLine.add({.longName = "terminal-report",
                   .help = "print what the terminal answered and the colours chosen for it, and exit",
                   .apply = [&reportOnly](std::string_view) -> std::string {
                     reportOnly = true;
                     return "";
                   }});
  if (const auto exitCode = frontend::takeStart(commandLine, options, Description, argc, argv)) {
    return *exitCode;
  }
  // The machine and its host are large (the video memory, the terminal's picture of it):
  // they live on the heap, before the show begins, so that a small stack limit leaves the
  // stack to the program.
  const auto machine = std::make_unique<platform::EmulatedPc>();
  platform::EmulatedPc& pc = *machine;
  if (const auto exitCode = frontend::useTextFile(pc, options, quorbel::TextFileName, Description.program)) {
    return *exitCode;
  }

  terminal::TerminalDevice device;
  std::string error;
  if (!device.open(error)) {
    std::fprintf(stderr, "quorbel: %s.\nRun it in a terminal window.\n", error.c_str());
    return 1;
  }
  terminal::installSignalHandlers();
  // The terminal is asked what it can do only from the foreground: a background job must
  // neither write to it nor read its answers, and then goes by the environment alone.
  const bool foreground = device.enterRawMode();
  if (device.modeError() != 0) {
    std::fprintf(stderr, "quorbel: the terminal refused its raw mode (%s).\n", std::strerror(device.modeError()));
    return 1;
  }
  std::string earlyInput;
  const terminal::Detection detection = terminal::detectCapabilities(
      device.fd(), colourChoice, earlyInput, foreground ? terminal::QueryTimeout : std::chrono::milliseconds(0));
  if (reportOnly) {
    device.restoreModes();
    std::fputs(terminal::describeDetection(detection).c_str(), stdout);
    return 0;
  }
  const auto terminalHost = std::make_unique<terminal::TerminalHost>(device, detection.decision.capabilities);
  terminal::TerminalHost& host = *terminalHost;
  pc.setHost(&host);
  host.queriesSent(detection.writes);
  host.takeEarlyInput(pc, earlyInput);
  const platform::ProgramOutcome outcome = platform::runProgram(pc, &quorbel::programEntry);
  host.finish();
  if (!detection.encoding.utf8) {
    // After the show, so that the screen stays clean, in ASCII, which such a terminal shows.
    std::fputs(
        "quorbel: the terminal does not decode UTF-8: the show was drawn in 7-bit stand-ins"
        " (quorbel --terminal-report tells why).\n",
        stderr);
  }
  frontend::reportFileFailure(Description.program, pc.dos(), outcome,
                              detection.encoding.utf8 ? frontend::TerminalText::Utf8 : frontend::TerminalText::Bytes);
  return outcome.exitCode;
}
