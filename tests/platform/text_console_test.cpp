// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated text console: output with its control codes, wrap and scroll, key reading,
// pauses, and where a break is acted on.
#include <gtest/gtest.h>

#include <string>

#include "platform/emulated/emulated_pc.h"
#include "tests/support/show_fixture.h"

namespace {

using platform::KeyStroke;
using testing_support::rowAttributes;
using testing_support::rowText;

// Carries the exit code out of a halted console call, so that a test can catch it and check the
// code.
struct Halted {
  uint16_t exitCode;
};
// The console's halt handler must not return, so this one throws, which unwinds out of the console
// call that acted on the break and back into the test.
[[noreturn]] void haltForTest(uint16_t exitCode) { throw Halted{exitCode}; }

class Console : public ::testing::Test {
 protected:
  void SetUp() override { console().start(&haltForTest); }
  platform::TextConsole& console() { return pc.console(); }
  // Width 0 adds no padding. The length is narrowed to 16 bits, so a text must stay below 65536
  // bytes.
  void write(const std::string& text, int16_t width = 0) {
    console().writeText(text.data(), static_cast<uint16_t>(text.size()), width);
  }
  std::string row(uint8_t number) const { return rowText(pc, number); }
  // Takes at most 80 characters: a longer text would make 80 - size() wrap round to a huge count.
  static std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

  platform::EmulatedPc pc;
};

TEST_F(Console, WidthPadsOnTheLeftAndNeverCuts) {
  struct Case {
    std::string text;
    int16_t width;
    std::string shown;
  };
  // The width is a minimum: 5 puts two blanks before "abc", while 2, 0 and -4 leave it as it is.
  // An empty text still gets its three blanks.
  const Case cases[] = {{"abc", 5, "  abc"}, {"abc", 0, "abc"}, {"abc", 2, "abc"}, {"abc", -4, "abc"}, {"", 3, "   "}};
  for (const Case& c : cases) {
    console().clearScreen();
    write(c.text, c.width);
    EXPECT_EQ(row(1), padded(c.shown)) << c.text << " width " << c.width;
  }
  console().clearScreen();
  console().writeChar('x', 3);
  console().writeChar('y', 0);
  EXPECT_EQ(row(1), padded("  xy"));
}

TEST_F(Console, ControlCodesMoveTheCursorAndOtherBytesAreStoredAsGlyphs) {
  write("A\aB");
  EXPECT_EQ(pc.bellCount(), 1u);
  // The cursor stands after "AB", in column 2 counted from 0. Two backspaces take it to 0, where C
  // replaces A; of the next three only the first can move, and D replaces C, leaving "DB".
  write("\b\bC\b\b\b\bD");  // backspace erases nothing and stops at the left edge
  EXPECT_EQ(row(1), padded("DB"));
  // D left the cursor in column 1, so the line feed puts E in column 1 of the next row; after the
  // carriage return F lands in column 0.
  write("\nE\rF");
  EXPECT_EQ(row(2), padded("FE")) << "LF keeps the column, CR goes to column 1";
  console().clearScreen();
  // The explicit length is needed because the third byte is zero and would otherwise end the
  // string. The tab, 09h, is stored like the rest and not expanded.
  write(std::string("\x01\x1B\x00\x09\x7F\xFF", 6));
  EXPECT_EQ(row(1), padded(std::string("\x01\x1B\x00\x09\x7F\xFF", 6)));
}

// Text the show did not write itself (the file's page) shows every byte as its glyph:
// nothing rings and nothing moves back, so the rest of the page stays in place.
TEST_F(Console, WriteGlyphsStoresEveryByteControlCodesTooAndWrapsLikeText) {
  std::string everyByte;
  for (int byte = 0; byte < 256; ++byte) {
    everyByte += static_cast<char>(byte);
  }
  console().writeGlyphs(everyByte.data(), static_cast<uint16_t>(everyByte.size()), 0);
  EXPECT_EQ(pc.bellCount(), 0u);
  for (uint8_t number = 1; number <= 3; ++number) {
    EXPECT_EQ(row(number), everyByte.substr(size_t{80} * (number - 1u), 80)) << "row " << int{number};
  }
  // 256 bytes fill three rows of 80 and leave 16, so the cursor ends in column 16 of row 3, both
  // counted from 0.
  EXPECT_EQ(row(4), padded(everyByte.substr(240)));
  EXPECT_EQ(pc.adapter().cursorColumn(), 16);
  EXPECT_EQ(pc.adapter().cursorRow(), 3);
  EXPECT_EQ(console().bytesWritten(), 256u);
  console().clearScreen();
  console().writeGlyphs("\a\b", 2, 4);
  EXPECT_EQ(row(1), padded("  \a\b")) << "the width pads on the left as for writeText";
}

TEST_F(Console, WrapsAfterColumn80AndScrollsAtTheBottomWithTheTextAttribute) {
  write(std::string(81, 'w'));
  EXPECT_EQ(row(1), std::string(80, 'w'));
  EXPECT_EQ(row(2), padded("w"));

  console().gotoXY(1, 1);
  write("top");
  console().gotoXY(80, 25);
  // The wrap happens as soon as column 80 is written, not when the next character comes, so this
  // one character already scrolls the screen and moves itself up to row 24.
  write("z");
  EXPECT_EQ(row(24).back(), 'z') << "writing the last cell scrolls the screen up";
  EXPECT_EQ(row(25), padded(""));
  EXPECT_EQ(row(1), padded("w")) << "the old first row scrolled away";
  EXPECT_EQ(pc.adapter().cursorColumn(), 0);
  EXPECT_EQ(pc.adapter().cursorRow(), 24);

  write("\n");
  EXPECT_EQ(row(23).back(), 'z') << "a line feed on the bottom row scrolls too";
  EXPECT_EQ(rowAttributes(pc, 25), std::string(80, '\x07'));
}

TEST_F(Console, TakesItsAttributeFromTheCellUnderTheCursorWithoutBlink) {
  pc.adapter().setCursorPosition(3, 4);
  pc.adapter().putCell(3, 4, 'x', 0x9E);
  // Starting again makes the console read the cell now under the cursor. Its 9Eh loses the blink
  // bit, bit 7, and becomes 1Eh, which clearScreen then uses for the whole screen.
  console().start(&haltForTest);
  EXPECT_EQ(console().textAttribute(), 0x1E);
  console().clearScreen();
  EXPECT_EQ(rowAttributes(pc, 7), std::string(80, '\x1E'));
}

TEST_F(Console, StartUpKeepsATextModeAndReplacesAnyOther) {
  pc.adapter().putCell(0, 0, 'k', 0x07);
  pc.adapter().forceVideoMode(7);
  console().start(&haltForTest);
  EXPECT_EQ(pc.adapter().videoMode(), 7);
  EXPECT_EQ(pc.adapter().character(0, 0), 'k');

  pc.adapter().forceVideoMode(0x13);
  // A changed palette register shows whether the mode was really set again: mode 3 must bring back
  // the default blue as well as a blank screen.
  pc.adapter().dac()[1] = {9, 9, 9};
  console().start(&haltForTest);
  EXPECT_EQ(pc.adapter().videoMode(), 3);
  EXPECT_EQ(pc.adapter().character(0, 0), ' ');
  EXPECT_EQ(pc.adapter().dac()[1], (platform::DacRegister{0, 0, 42}));
}

TEST_F(Console, GotoXYIgnoresPositionsOutsideTheWindow) {
  console().gotoXY(5, 6);
  // Each pair has a coordinate out of range, and the whole move is then dropped, not clamped: {1,
  // 26} leaves even the column alone. gotoXY counts from 1 and the adapter from 0, so (5, 6) reads
  // back as 4 and 5.
  for (const auto& [column, row] : {std::pair{0, 1}, {1, 0}, {81, 1}, {1, 26}, {255, 255}}) {
    console().gotoXY(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
    EXPECT_EQ(pc.adapter().cursorColumn(), 4);
    EXPECT_EQ(pc.adapter().cursorRow(), 5);
  }
  console().gotoXY(80, 25);
  EXPECT_EQ(pc.adapter().cursorColumn(), 79);
  EXPECT_EQ(pc.adapter().cursorRow(), 24);
}

TEST_F(Console, ReadsKeysInOrderWithExtendedKeysAsZeroThenScanCode) {
  pc.keyboard().press(KeyStroke::character('a'));
  pc.keyboard().press(KeyStroke::extended(platform::scan::PgDn));
  pc.keyboard().press(KeyStroke::character(27));
  // The pause advances the emulated clock, 250 ms being 250,000 microseconds.
  console().delayMs(250);
  EXPECT_EQ(pc.clock().nowMicros(), 250'000u);
  EXPECT_EQ(pc.keyboard().pending(), 3u) << "a pause reads no keys";
  EXPECT_EQ(console().readKey(), 'a');
  // One extended key takes two reads, so the three keys pressed need four.
  EXPECT_EQ(console().readKey(), 0);
  EXPECT_EQ(console().readKey(), platform::scan::PgDn);
  EXPECT_EQ(console().readKey(), 27);
  EXPECT_THROW(console().readKey(), platform::InputExhausted) << "no host, nothing typed: it would wait forever";
}

// Keys typed while the show is busy wait, up to 256 of them; a key beyond that is lost
// whole, even an extended one, and the ones kept come in order.
TEST_F(Console, AFullTypeAheadDropsTheNewestKeyAndKeepsTheRestInOrder) {
  platform::Keyboard& keyboard = pc.keyboard();
  for (int i = 0; i < 255; ++i) {
    ASSERT_TRUE(keyboard.press(KeyStroke::character(static_cast<uint8_t>('a' + i % 26))));
  }
  // An extended key takes one place although it is read as two bytes: 255 characters and this key
  // make the full 256.
  ASSERT_TRUE(keyboard.press(KeyStroke::extended(platform::scan::Up)));
  EXPECT_FALSE(keyboard.press(KeyStroke::extended(platform::scan::Down)));
  EXPECT_FALSE(keyboard.press(KeyStroke::character('z')));
  EXPECT_EQ(console().readKey(), 'a');
  EXPECT_TRUE(keyboard.press(KeyStroke::character('!'))) << "a key read makes room";
  // Starts at 1 because the first 'a' has been read already.
  for (int i = 1; i < 255; ++i) {
    ASSERT_EQ(console().readKey(), 'a' + i % 26) << i;
  }
  EXPECT_EQ(console().readKey(), 0);
  EXPECT_EQ(console().readKey(), platform::scan::Up);
  EXPECT_EQ(console().readKey(), '!');
  EXPECT_FALSE(keyboard.hasKey());
}

TEST_F(Console, ActsOnABreakAfterTheNextTextOrKeyReadButNotDuringAPause) {
  write("ab");
  pc.keyboard().press(KeyStroke::character('k'));
  pc.keyboard().markBreak();
  console().delayMs(100);
  EXPECT_TRUE(pc.keyboard().breakMarked());
  try {
    // The text is shown in full before the break is acted on; then come ^C and a new line, which
    // puts the cursor in row 1, counted from 0.
    write("cd");
    FAIL() << "the break was not acted on";
  } catch (const Halted& halted) {
    EXPECT_EQ(halted.exitCode, 255);
  }
  EXPECT_EQ(row(1), padded("abcd^C"));
  EXPECT_EQ(pc.adapter().cursorRow(), 1);
  // Acting on the break also throws away the key that was waiting.
  EXPECT_FALSE(pc.keyboard().hasKey());

  pc.keyboard().press(KeyStroke::character('k'));
  pc.keyboard().markBreak();
  // The break wins over the waiting 'k': the read halts instead of returning it.
  EXPECT_THROW(console().readKey(), Halted);
  EXPECT_EQ(row(2), padded("^C"));

  // A text with its line end is one output: the break waits for the line end.
  pc.keyboard().markBreak();
  EXPECT_THROW(console().writeTextLine("ef", 2, 4), Halted);
  EXPECT_EQ(row(3), padded("  ef"));
  EXPECT_EQ(row(4), padded("^C"));
}

}  // namespace
