// SPDX-License-Identifier: GPL-2.0-or-later
// The window's options on the shared command line: --scale and --aspect in the GNU forms,
// beside the show's own FILE, and the values they turn down with a reason.
#include "frontends/window/window_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/common/command_line.h"
#include "frontends/common/show_options.h"

namespace {

using window::Aspect;
using window::WindowOptions;

// The outcome of one command line together with both sets of options it filled in.
struct Parsed {
  frontend::ParseResult result;
  WindowOptions window;
  frontend::ShowOptions show;
};

// Both sets of options must be registered before parse() runs, or their arguments would be unknown
// to it. The CommandLine ends with this call, and the values stay in the returned Parsed.
Parsed parse(const std::vector<const char*>& arguments) {
  Parsed parsed;
  frontend::CommandLine commandLine;
  frontend::addShowOptions(commandLine, parsed.show);
  window::addWindowOptions(commandLine, parsed.window);
  parsed.result = commandLine.parse(arguments);
  return parsed;
}

TEST(WindowOptions, WithoutArgumentsPlaysAt4By3AtTheLargestScaleThatFits) {
  const Parsed parsed = parse({});
  ASSERT_TRUE(parsed.result.ok) << parsed.result.error;
  EXPECT_EQ(parsed.window.aspect, Aspect::FourByThree);
  // Zero stands for the largest scale that fits. It is only the default: the last test shows that
  // --scale=0 is refused.
  EXPECT_EQ(parsed.window.scale, 0u);
}

TEST(WindowOptions, TakesScaleAndAspectBesideTheTextFile) {
  // The 3 belongs to --scale as its separate value, which leaves notes.txt as the one FILE.
  const Parsed parsed = parse({"--aspect=square", "--scale", "3", "notes.txt"});
  ASSERT_TRUE(parsed.result.ok) << parsed.result.error;
  EXPECT_EQ(parsed.window.aspect, Aspect::Square);
  EXPECT_EQ(parsed.window.scale, 3u);
  EXPECT_EQ(parsed.show.textFile, "notes.txt");
  EXPECT_EQ(parse({"--aspect=square", "--aspect=4:3"}).window.aspect, Aspect::FourByThree) << "the last one counts";
  // The upper end of the range is still accepted; 17 is refused below.
  EXPECT_EQ(parse({"--scale=16"}).window.scale, 16u);
}

TEST(WindowOptions, TurnsDownWhatItCannotUseWithAReason) {
  // The rows cover both sides of the range (0 and 17), an empty value, trailing text, a sign, a
  // missing value, an unknown ratio, a wrong letter case and an unknown option. No row may be
  // empty, because the messages below use front().
  for (const std::vector<const char*>& arguments : std::vector<std::vector<const char*>>{
           {"--scale=0"},
           {"--scale=17"},
           {"--scale="},
           {"--scale=2x"},
           {"--scale=-1"},
           {"--scale"},
           {"--aspect=16:9"},
           {"--aspect=Square"},
           {"--fullscreen"},
       }) {
    const Parsed parsed = parse(arguments);
    EXPECT_FALSE(parsed.result.ok) << arguments.front();
    EXPECT_FALSE(parsed.result.error.empty()) << arguments.front();
  }
  // The reason has to name the permitted range, not merely say that the value is bad.
  EXPECT_NE(parse({"--scale=0"}).result.error.find("1 to 16"), std::string::npos) << parse({"--scale=0"}).result.error;
}

}  // namespace
