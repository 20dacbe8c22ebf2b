/*
 * Runs the whole show on an emulated PC, with a scripted host supplying the keys and a two-line
 * data file in a temporary directory. The run must exit with code 0 and leave the cursor in row
 * 10.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "headless/scripted_host.h"
#include "platform/program_runner.h"
#include "show/program.h"

namespace {

TEST(Show, RunsToTheEnd) {
  const auto dir = std::filesystem::temp_directory_path() / "quorbel-smoke";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "Quorbel.dat") << "Hello\r\nWorld\r\n";
  headless::ScriptedHost host;
  host.atWait(headless::Input::character(' '))
      .atWait(headless::Input::esc())
      .atWait(headless::Input::character(' '))
      .atWait(headless::Input::character(' '));
  platform::EmulatedPc pc(&host);
  // Set before the run, so that the program starts where Quorbel.dat lies.
  pc.dos().setCurrentDirectory(dir.string());
  const auto outcome = platform::runProgram(pc, &quorbel::programEntry);
  EXPECT_EQ(outcome.ending, platform::ProgramOutcome::Ending::Exited);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(pc.adapter().cursorRow(), 10);
  std::printf("time %llu\n", static_cast<unsigned long long>(pc.clock().nowMicros()));
}

}  // namespace
