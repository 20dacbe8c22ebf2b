// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal build's page of a text full of control bytes, read off a pseudo-terminal of
// our own: every byte of the file reaches the terminal as its glyph, none as a control code.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "charsets/cp437.h"
#include "pty_relay.h"
#include "tests/support/show_bytes.h"
#include "tests/support/show_fixture.h"
#include "tests/support/terminal_screen_model.h"

namespace {

using testing_terminal::firstDifference;
using testing_terminal::sameScreen;

// Runs the program on a pseudo-terminal over a generated text file and compares the relay's screen
// model with screens computed beforehand from the same text. The steps are strictly ordered: a key
// is typed only after the screen before it has appeared, so a late or missing redraw fails at its
// own step. The page of text is also checked cell by cell against the code page 437 glyphs,
// independently of the expected screens.
constexpr const char* Program = QUORBEL_PROGRAM;
constexpr terminal::TerminalCapabilities TrueColour{terminal::ColourDepth::TrueColour, terminal::PaletteControl::None,
                                                    true};

// Takes the program's output until the screen shows `expected`, within a bounded time.
bool waitForScreen(testing_terminal::PtyRelay& relay, const testing_terminal::ScreenModel& expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!sameScreen(relay.screen(), expected)) {
    // A take that returns false ends the wait early, and the screen is compared once more so that
    // a match completed by that last take still counts.
    if (std::chrono::steady_clock::now() > deadline || !relay.take(1 << 16, 50)) {
      return sameScreen(relay.screen(), expected);
    }
  }
  return true;
}

TEST(TextPageOnATerminal, ShowsBelBsAndEveryOtherControlByteAsItsGlyph) {
  std::string controls;
  for (int byte = 0; byte < 0x20; ++byte) {
    // CR and LF are the line ends below, and 0x1A is left out too. That leaves 29 of the 32
    // values, and with 0x7F the last row has 30 characters, beginning with NUL.
    if (byte != '\n' && byte != '\r' && byte != 0x1A) {
      controls += static_cast<char>(byte);
    }
  }
  controls += '\x7F';
  const std::vector<std::string> lines{"abc\bdef", "bell\ahere", "row three", controls};
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\r\n";
  }
  const std::vector<testing_support::ScreenOnTheWay> expected = testing_support::screensAtTheWaits(TrueColour, text);
  // Stops the test before the fixed indexes below could run past the end.
  ASSERT_EQ(expected.size(), 5u);

  testing_support::TemporaryDirectory directory;
  directory.writeFile("Quorbel.dat", text);
  testing_terminal::PtyRelay relay(Program, {"--colour=24bit"}, directory.path(), "xterm-256color", true);
  ASSERT_TRUE(waitForScreen(relay, expected[0].screen)) << firstDifference(relay.screen(), expected[0].screen);
  relay.type(" ");
  ASSERT_TRUE(waitForScreen(relay, expected[1].screen)) << firstDifference(relay.screen(), expected[1].screen);
  for (size_t row = 0; row < lines.size(); ++row) {
    for (size_t column = 0; column < 80; ++column) {
      // Columns past the end of a line must be blank: "abc\bdef" has 7 bytes, so columns 7 to 79
      // expect the glyph of a space.
      const auto character = static_cast<uint8_t>(column < lines[row].size() ? lines[row][column] : ' ');
      ASSERT_EQ(relay.screen().cell(static_cast<int>(column), static_cast<int>(row)).glyph, cp437::glyph(character))
          << "column " << column + 1 << " row " << row + 1;
    }
  }
  // The BEL in the second row would have been counted here had it arrived as a control code.
  EXPECT_EQ(relay.screen().bells(), 0);
  relay.type("\x1b");
  ASSERT_TRUE(waitForScreen(relay, expected[2].screen)) << firstDifference(relay.screen(), expected[2].screen);
  relay.type(" ");
  ASSERT_TRUE(waitForScreen(relay, expected[3].screen)) << firstDifference(relay.screen(), expected[3].screen);
  relay.type(" ");
  // Drains the output until the relay has no more to give, before the exit code is read.
  while (relay.take(1 << 16, 50)) {
  }
  EXPECT_EQ(relay.exitCode(), 0);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(relay.screen().faults().empty()) << relay.screen().faults().front();
  EXPECT_EQ(relay.screen().bells(), 0);
}

}  // namespace
