// SPDX-License-Identifier: GPL-2.0-or-later
// The show as an asciicast: what changed on the screen as the output that draws it, at its
// machine time to the microsecond, keys as a terminal sends them, and quorbel-render
// --asciicast as a person runs it.
#include "frontends/render/asciicast.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/emulated/vga_adapter.h"
#include "platform/text_mode.h"
#include "tests/support/processes.h"
#include "tests/support/show_fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::KeyStroke;
using platform::VgaAdapter;

// Checks how a recorded show turns into terminal output, first in memory and then through the real
// program. The first tests hand a ShowMovie built by hand to asciicastOf and look at single keys
// and strings through terminalInputFor and jsonString. The last one runs the program at this path,
// which the build supplies as a macro, in a fresh data directory per case and checks exit code,
// printed text and cast file together.
constexpr const char* Renderer = QUORBEL_RENDER_PROGRAM;

// All black; slot 7 light grey as the BIOS sets it.
platform::Frame blackFrame() {
  platform::Frame frame{};
  // Colour 7 is reached through its DAC register, and 42 of 63 becomes 170 of 255, the value
  // expected in the colour sequence of the second event.
  frame.dac[VgaAdapter::dacIndexForColour(7)] = {42, 42, 42};
  frame.blinkOn = true;
  return frame;
}

// Two refreshes, a key between them, and the end: the first event draws every cell, the
// second only the one that changed, each at its own time.
TEST(Asciicast, DrawsWhatChangedAtItsTimeWithTheKeysBetween) {
  render::ShowMovie movie{};
  movie.frames.push_back({blackFrame(), 0});
  platform::Frame changed = blackFrame();
  changed.cells[VgaAdapter::cellOffset(4, 2)] = 'Q';
  changed.cells[VgaAdapter::cellOffset(4, 2) + 1] = 0x07;
  // The odd microsecond must survive as 1.500001; a time rounded to milliseconds would lose it.
  movie.frames.push_back({changed, 1'500'001});
  movie.presses.push_back({KeyStroke::extended(platform::scan::PgDn), 1'000'000});
  movie.endMicros = 2'000'000;
  movie.finalScreen = changed;
  movie.finalScreen.cursorColumn = 0;
  movie.finalScreen.cursorRow = 3;

  const std::string cast = render::asciicastOf(movie);
  std::vector<std::string> lines;
  // Takes only lines closed by a newline, so a cast whose last event lacks one comes out a line
  // short and fails the count.
  for (size_t begin = 0, end = cast.find('\n'); end != std::string::npos;
       begin = end + 1, end = cast.find('\n', begin)) {
    lines.push_back(cast.substr(begin, end - begin));
  }
  // The header, two screen updates, one key and the closing event.
  ASSERT_EQ(lines.size(), 5U) << cast;
  EXPECT_EQ(lines[0], R"({"version": 2, "width": 80, "height": 25, "env": {"TERM": "xterm-256color"}})");
  // Only the beginning is compared, since the remaining cells of the full screen follow in the
  // same event.
  EXPECT_TRUE(lines[1].starts_with(R"([0.000000, "o", "\u001b[?25l\u001b[0m\u001b[H\u001b[2J\u001b[1;1H)"
                                   R"(\u001b[38;2;0;0;0;48;2;0;0;0m )"))
      << lines[1];
  EXPECT_EQ(lines[2], R"([1.000000, "i", "\u001b[6~"])");
  // Terminal positions are row first and count from 1: cell column 4, row 2 becomes 3;5.
  EXPECT_EQ(lines[3], R"([1.500001, "o", "\u001b[3;5H\u001b[38;2;170;170;170;48;2;0;0;0mQ"])");
  EXPECT_EQ(lines[4], R"([2.000000, "o", "\u001b[0m\u001b[4;1H\u001b[?25h"])");
}

TEST(Asciicast, SendsEachKeyAsATerminalDoes) {
  namespace scan = platform::scan;
  // F1 + 4 is F5, where the sequences change from the ESC O form to numbered ones. Shift-Tab
  // yields an empty string, so a key without a sequence is not an error.
  const std::pair<KeyStroke, std::string> cases[] = {
      {KeyStroke::character(' '), " "},
      {KeyStroke::character(platform::EscCode), "\x1b"},
      {KeyStroke::character(platform::EnterCode), "\r"},
      {KeyStroke::extended(scan::Up), "\x1b[A"},
      {KeyStroke::extended(scan::PgUp), "\x1b[5~"},
      {KeyStroke::extended(scan::F1), "\x1bOP"},
      {KeyStroke::extended(scan::F1 + 4), "\x1b[15~"},
      {KeyStroke::extended(scan::F12), "\x1b[24~"},
      {KeyStroke::extended(scan::ShiftTab), ""},
  };
  for (const auto& [key, bytes] : cases) {
    EXPECT_EQ(render::terminalInputFor(key), bytes) << static_cast<int>(key.scanCode);
  }
}

TEST(Asciicast, WritesJsonStringsThatKeepUtf8) {
  EXPECT_EQ(render::jsonString("a\"b\\c\x1b\r\n\x7f\xe2\x96\x88"),
            "\"a\\\"b\\\\c\\u001b\\u000d\\u000a\\u007f\xe2\x96\x88\"");
}

TEST(RenderAsciicast, WritesTheCastAndEndsAsTheShowDoes) {
  struct Case {
    const char* name;
    const char* keys;  // none: the movie's own
    bool withFile;
    int exitCode;
    bool written;
  };
  // A cast is written even when the keys run out (1) or the show fails for want of its data file
  // (2); a script refused with 64 leaves no file.
  const Case cases[] = {
      {"the movie's keys", nullptr, true, 0, true},
      {"keys of its own", "Space Esc Space Space", true, 0, true},
      {"keys run out", "Space Esc", true, 1, true},
      {"the show's failure", "Space", false, 2, true},
      {"a break is no key to record", "Space Break", true, 64, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TemporaryDirectory data;
    if (c.withFile) {
      data.writeFile("Quorbel.dat", testing_support::crlfLines(30));
    }
    const fs::path cast = data.path() / "show.cast";
    std::vector<std::string> command{Renderer, "--data-dir", data.path().string(), "--asciicast", cast.string()};
    if (c.keys != nullptr) {
      // The whole script is a single argument, spaces included.
      command.insert(command.end(), {"--keys", c.keys});
    }
    const testing_support::CommandResult result = testing_support::runCommand(command);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(fs::exists(cast), c.written);
    if (c.written) {
      EXPECT_EQ(result.output, cast.string() + "\n");
      EXPECT_TRUE(testing_support::readFile(cast).starts_with("{\"version\": 2,"));
    }
  }
}

}  // namespace
