// SPDX-License-Identifier: GPL-2.0-or-later
// quorbel-render against the table: the PNG of every key wait and of the end, its standard
// output and its exit code, as the headless machine's run of the same case gives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontends/raster/screen_raster.h"
#include "frontends/render/png_file.h"
#include "tests/conformance/conformance_cases.h"
#include "tests/support/processes.h"
#include "tests/support/show_fixture.h"

namespace {

namespace fs = std::filesystem;
using conformance::ConformanceCase;

class RenderConformance : public testing::TestWithParam<ConformanceCase> {};

std::string waitName(size_t number) {
  char name[24];
  std::snprintf(name, sizeof name, "wait-%02zu.png", number);
  return name;
}

// The same frame, written by the same PNG writer, is the same file.
std::string pngOf(const platform::Frame& frame, const fs::path& path) {
  EXPECT_EQ(render::writePng(raster::rasterizeFrame(frame), path), "");
  return testing_support::readFile(path);
}

TEST_P(RenderConformance, EveryScreenExitCodeAndReportMatchTheMachine) {
  const ConformanceCase& c = GetParam();
  // Its standard output is a pipe: a report is not on the end screen, as on a redirected DOS.
  const render::ScriptedShow expected = conformance::referenceRun(c, render::StandardOutput::Redirected);
  ASSERT_EQ(expected.outcome.ending, platform::ProgramOutcome::Ending::Exited) << "the case's keys end the show";

  testing_support::TemporaryDirectory data;
  conformance::prepareData(c, data.path());
  const fs::path out = data.path() / "screens";
  const testing_support::CommandResult result = testing_support::runCommand(
      {QUORBEL_RENDER_PROGRAM, "--data-dir", data.path().string(), "--keys", c.keys, out.string()});
  EXPECT_EQ(result.exitCode, expected.outcome.exitCode);
  EXPECT_EQ(result.output, expected.standardOutput);
  for (size_t wait = 0; wait < expected.keyWaits.size(); ++wait) {
    EXPECT_EQ(testing_support::readFile(out / waitName(wait + 1)),
              pngOf(expected.keyWaits[wait], data.path() / "expected.png"))
        << "key wait " << wait + 1;
  }
  EXPECT_FALSE(fs::exists(out / waitName(expected.keyWaits.size() + 1)));
  EXPECT_EQ(testing_support::readFile(out / "end.png"), pngOf(expected.end, data.path() / "expected.png"));
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderConformance, testing::ValuesIn(conformance::conformanceCases()),
                         [](const testing::TestParamInfo<ConformanceCase>& param) { return param.param.name; });

}  // namespace
