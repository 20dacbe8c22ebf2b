// The window's command line: its own options, and the mistakes it turns down with a reason.
#include "frontends/window/window_options.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

using window::Aspect;
using window::WindowOptions;
using Action = WindowOptions::Action;

// Lets the tests pass braced lists. The views point at string literals, so they stay valid after
// the call.
WindowOptions parse(const std::vector<std::string_view>& arguments) { return window::parseWindowOptions(arguments); }

TEST(WindowOptions, WithoutArgumentsPlaysAt4By3AtTheLargestScaleThatFits) {
  const WindowOptions options = parse({});
  EXPECT_EQ(options.action, Action::Play);
  EXPECT_EQ(options.aspect, Aspect::FourByThree);
  // Zero means that no fixed scale was asked for. It is reserved for this default, which is why an
  // explicit "--scale=0" is refused below.
  EXPECT_EQ(options.scale, 0u);
}

TEST(WindowOptions, TakesScaleAndAspect) {
  const WindowOptions options = parse({"--aspect=square", "--scale=3"});
  EXPECT_EQ(options.action, Action::Play);
  EXPECT_EQ(options.aspect, Aspect::Square);
  EXPECT_EQ(options.scale, 3u);
  EXPECT_EQ(parse({"--aspect=square", "--aspect=4:3"}).aspect, Aspect::FourByThree) << "the last one counts";
}

TEST(WindowOptions, HelpAndVersionWinOverEverythingElse) {
  // The valid scale in front would by itself lead to Play, so this shows that a later "--help"
  // still decides the action.
  EXPECT_EQ(parse({"--scale=2", "--help"}).action, Action::Help);
  EXPECT_EQ(parse({"-h"}).action, Action::Help);
  EXPECT_EQ(parse({"--version"}).action, Action::Version);
}

TEST(WindowOptions, TurnsDownWhatItCannotUseWithAReason) {
  // The scales cover both sides of the accepted range, an empty value, trailing text and a sign.
  // The rest are an unsupported ratio, an option without its value and an unknown option.
  for (const std::vector<std::string_view>& arguments : std::vector<std::vector<std::string_view>>{
           {"--scale=0"},
           {"--scale=17"},
           {"--scale="},
           {"--scale=2x"},
           {"--scale=-1"},
           {"--aspect=16:9"},
           {"--aspect"},
           {"--fullscreen"},
       }) {
    const WindowOptions options = parse(arguments);
    EXPECT_EQ(options.action, Action::Fail) << arguments.front();
    // A failure must also carry a message, since the action alone would not tell the user what was
    // wrong.
    EXPECT_FALSE(options.error.empty()) << arguments.front();
  }
}

}  // namespace
