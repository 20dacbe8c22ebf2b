// quorbel: the show in the controlling terminal.
#include <cstdio>
#include <string>

#include "core/show/program.h"
#include "frontends/terminal/signal_handling.h"
#include "frontends/terminal/terminal_device.h"
#include "frontends/terminal/terminal_host.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/program_runner.h"

int main() {
  terminal::TerminalDevice device;
  std::string error;
  if (!device.open(error)) {
    std::fprintf(stderr, "quorbel: %s.\nRun it in a terminal window.\n", error.c_str());
    return 1;
  }
  terminal::installSignalHandlers();
  device.enterRawMode();
  terminal::TerminalHost host(device);
  platform::EmulatedPc pc(&host);
  const platform::ProgramOutcome outcome = platform::runProgram(pc, &quorbel::programEntry);
  host.finish();
  return outcome.exitCode;
}
