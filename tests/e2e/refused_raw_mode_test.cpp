// SPDX-License-Identifier: GPL-2.0-or-later
// A terminal that refuses the raw mode cannot play the show: the program says so and ends
// at once, instead of playing on with echo and line editing as if the mode were set.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "pty_relay.h"
#include "tests/support/processes.h"
#include "tests/support/show_fixture.h"

namespace {

TEST(RefusedRawMode, EndsWithOneAndSaysWhyOnStandardError) {
  testing_support::TemporaryDirectory directory;
  directory.writeFile("Quorbel.dat", testing_support::crlfLines(3));
  const std::filesystem::path errors = directory.path() / "errors.txt";
  // The program's own runtime must not insist on coming first: the preloaded library has none.
  const char* asanOptions = std::getenv("ASAN_OPTIONS");
  testing_terminal::PtyRelay relay(
      "/usr/bin/env",
      {"LD_PRELOAD=" QUORBEL_REFUSING_TERMINAL,
       "ASAN_OPTIONS=" + std::string(asanOptions != nullptr ? asanOptions : "") + ":verify_asan_link_order=0",
       QUORBEL_PROGRAM, "--colour=24bit"},
      directory.path(), "xterm-256color", true, {{}, errors});
  const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (relay.take(size_t{64} * 1024, 100) && std::chrono::steady_clock::now() < due) {
  }
  const std::optional<int> exitCode = relay.exitCodeWithin(std::chrono::seconds(30));
  ASSERT_TRUE(exitCode.has_value()) << "the program played on";
  EXPECT_EQ(*exitCode, 1);
  EXPECT_EQ(testing_support::readFile(errors), "quorbel: the terminal refused its raw mode (Input/output error).\n");
  EXPECT_EQ(relay.bytesReceived(), 0u) << "nothing drawn on a terminal in its cooked mode";
}

}  // namespace
