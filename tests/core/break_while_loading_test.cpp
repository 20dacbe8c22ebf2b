// SPDX-License-Identifier: GPL-2.0-or-later
// A break while a large Quorbel.dat loads: heard between two host reads of the file, not
// after the whole file has been skipped through.
#include <gtest/gtest.h>

#include <string>

#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/program_runner.h"
#include "tests/support/show_fixture.h"

namespace {

enum class Interruption : uint8_t { BreakKey, BreakRequest };

// Interrupts the program at its first busy moment and counts how often it was asked.
class InterruptingHost final : public platform::MachineHost {
 public:
  explicit InterruptingHost(Interruption interruption) : interruption_(interruption) {}
  void onRefresh(platform::EmulatedPc& /*pc*/) override {}
  void waitForKey(platform::EmulatedPc& /*pc*/) override { throw platform::InputExhausted{}; }
  void whileBusy(platform::EmulatedPc& pc) override {
    if (++busyCalls == 1) {
      if (interruption_ == Interruption::BreakKey) {
        pc.keyboard().markBreak();
      } else {
        pc.dos().requestBreak();
      }
    }
  }
  int busyCalls = 0;

 private:
  Interruption interruption_;
};

TEST(BreakWhileLoading, EndsTheShowBetweenTwoHostReadsOfAHugeLinelessFile) {
  struct Case {
    const char* name;
    Interruption interruption;
    const char* row1;  // what the cleared screen shows
  };
  const Case cases[] = {
      {"Ctrl-C: the console's break", Interruption::BreakKey, "^C"},
      {"a signal: the operating system's break request", Interruption::BreakRequest, ""},
  };
  testing_support::TemporaryDirectory directory;
  const std::string file(size_t{32} * platform::DosServices::ReadAheadBytes, 'x');  // no line end at all
  directory.writeFile("Quorbel.dat", file);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterruptingHost host(c.interruption);
    platform::EmulatedPc pc(&host);
    pc.dos().setCurrentDirectory(directory.path().string());
    EXPECT_EQ(platform::runProgram(pc, &testing_support::viewerOnlyEntry), testing_support::exited(255));
    EXPECT_EQ(host.busyCalls, 1);
    EXPECT_EQ(pc.dos().hostReads(), 1u) << "no host read after the break";
    EXPECT_EQ(pc.dos().openFileCount(), 0u);
    EXPECT_EQ(testing_support::rowText(pc, 1), std::string(c.row1) + std::string(80 - std::string(c.row1).size(), ' '));
  }
}

}  // namespace
