// SPDX-License-Identifier: GPL-2.0-or-later
// The escape sequences byte for byte: terminals read them literally, so one wrong byte is
// a wrong colour or a stray character on the user's screen.
#include "frontends/terminal/escape_sequences.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

namespace escape = terminal::escape;

// Compares what the builders in terminal::escape append to a string with the bytes expected of
// them. Each row pairs a name and a function with those bytes, and the parameterized test runs
// once per row on an empty string. Sgr and PaletteCommands are given no closing call, so their
// sequences must be complete once the object has gone out of scope, which it has when the row's
// function returns. The last test holds the CrashRestore constant to the same builders.
struct SequenceCase {
  const char* name;
  std::function<void(std::string&)> build;
  const char* bytes;
};

// The case's name, not its bytes: ctest's test names carry what this prints.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class EscapeSequences : public testing::TestWithParam<SequenceCase> {};

TEST_P(EscapeSequences, AreBuiltByteForByte) {
  std::string out;
  GetParam().build(out);
  // The expected bytes are a C string and end at the first NUL, so a sequence containing one could
  // not be written as a row.
  EXPECT_EQ(out, GetParam().bytes);
}

// The last argument makes each row's name the test's name; googletest wants letters, digits and
// underscores there and no duplicates. Positions are passed from zero and column first but sent
// from one and row first: cursorPosition(79, 23) becomes 24;80. Margins are shifted likewise, 1
// and 23 becoming 2;24.
INSTANTIATE_TEST_SUITE_P(
    Forms, EscapeSequences,
    testing::Values(
        SequenceCase{"CursorPositionIsOneBased", [](std::string& o) { escape::cursorPosition(0, 0, o); }, "\x1b[1;1H"},
        SequenceCase{"CursorHome", [](std::string& o) { escape::cursorHome(o); }, "\x1b[H"},
        SequenceCase{"CursorPositionRowFirst", [](std::string& o) { escape::cursorPosition(79, 23, o); },
                     "\x1b[24;80H"},
        SequenceCase{"HideCursor", [](std::string& o) { escape::cursorVisible(false, o); }, "\x1b[?25l"},
        SequenceCase{"ShowCursor", [](std::string& o) { escape::cursorVisible(true, o); }, "\x1b[?25h"},
        SequenceCase{"ResetAndClear", [](std::string& o) { escape::resetAndClear(o); }, "\x1b[0m\x1b[H\x1b[2J"},
        SequenceCase{"ScrollMargins", [](std::string& o) { escape::scrollMargins(1, 23, o); }, "\x1b[2;24r"},
        SequenceCase{"DeleteAndInsertLines",
                     [](std::string& o) {
                       // Two builders on one string show that each appends and leaves what is
                       // there. Counts, unlike positions, are sent as given.
                       escape::deleteLines(1, o);
                       escape::insertLines(2, o);
                     },
                     "\x1b[1M\x1b[2L"},
        SequenceCase{"EraseCharacters", [](std::string& o) { escape::eraseCharacters(80, o); }, "\x1b[80X"},
        SequenceCase{"SgrTrueColour",
                     [](std::string& o) {
                       // Both colours share one sequence: the parameters are joined by semicolons
                       // and closed by a single m.
                       escape::Sgr sgr(o);
                       sgr.foregroundRgb({255, 85, 0});
                       sgr.backgroundRgb({0, 0, 170});
                     },
                     "\x1b[38;2;255;85;0;48;2;0;0;170m"},
        SequenceCase{"Sgr256", [](std::string& o) { escape::Sgr(o).background256(232); }, "\x1b[48;5;232m"},
        // Bright colours are 90-97 and 100-107, never bold (1) or dim (2).
        SequenceCase{"Sgr16",
                     [](std::string& o) {
                       // Colours 0 to 7 are added to 30 and 8 to 15 to 82, so 8 gives 90 and 15
                       // gives 97; for the background, 9 gives 101. A later foreground does not
                       // replace an earlier one: each is sent, in the order of the calls.
                       escape::Sgr sgr(o);
                       sgr.foreground16(0);
                       sgr.foreground16(7);
                       sgr.foreground16(8);
                       sgr.foreground16(15);
                       sgr.background16(0);
                       sgr.background16(9);
                     },
                     "\x1b[30;37;90;97;40;101m"},
        SequenceCase{"EmptySgrSendsNothing", [](std::string& o) { escape::Sgr sgr(o); }, ""},
        SequenceCase{"PaletteSlotsShareCommandsUpToTheirLimit",
                     [](std::string& o) {
                       // With a limit of two, slots 1 and 15 share a command and slot 0 opens a
                       // second. Slots keep the order of the calls and are not sorted.
                       escape::PaletteCommands palette(o, 2);
                       palette.set(1, {0xcd, 0x00, 0x0a});
                       palette.set(15, {0xff, 0xff, 0xff});
                       palette.set(0, {0x00, 0x00, 0x00});
                     },
                     "\x1b]4;1;rgb:cd/00/0a;15;rgb:ff/ff/ff\x1b\\\x1b]4;0;rgb:00/00/00\x1b\\"},
        SequenceCase{"PaletteSlotsOneCommandEach",
                     [](std::string& o) {
                       // With a limit of one, even neighbouring slots each get a command and
                       // terminator of their own.
                       escape::PaletteCommands palette(o, 1);
                       palette.set(1, {0xcd, 0x00, 0x0a});
                       palette.set(2, {0x00, 0xcd, 0x00});
                     },
                     "\x1b]4;1;rgb:cd/00/0a\x1b\\\x1b]4;2;rgb:00/cd/00\x1b\\"},
        SequenceCase{"NoPaletteSlotSendsNothing", [](std::string& o) { escape::PaletteCommands palette(o, 7); }, ""},
        SequenceCase{"PaletteSlotAsAnswered",
                     [](std::string& o) {
                       // Sixteen bits a channel are sent as four hex digits, so a colour the
                       // terminal reported can be set again without rounding.
                       escape::paletteSet(1, terminal::Rgb16{0xcccc, 0x0404, 0x0303}, o);
                     },
                     "\x1b]4;1;rgb:cccc/0404/0303\x1b\\"},
        SequenceCase{"PaletteReset", [](std::string& o) { escape::paletteReset(o); }, "\x1b]104\x1b\\"},
        SequenceCase{"PaletteSlotReset", [](std::string& o) { escape::paletteSlotReset(9, o); }, "\x1b]104;9\x1b\\"},
        SequenceCase{"LinuxConsolePaletteSlot",
                     [](std::string& o) {
                       // This form has no terminator: the console takes one digit for the slot and
                       // six for the colour. One digit too few and it would swallow the text that
                       // follows.
                       escape::linuxPaletteSet(4, {0xaa, 0x55, 0x00}, o);
                     },
                     "\x1b]P4aa5500"},
        SequenceCase{"LinuxConsoleHexSlot",
                     [](std::string& o) {
                       // Slot 12 must be the single hex digit c, and small values need their
                       // leading zero: 1, 2, 254 is 0102fe.
                       escape::linuxPaletteSet(12, {1, 2, 254}, o);
                     },
                     "\x1b]Pc0102fe"},
        SequenceCase{"LinuxConsolePaletteReset", [](std::string& o) { escape::linuxPaletteReset(o); }, "\x1b]R"},
        SequenceCase{"PaletteQuery", [](std::string& o) { escape::paletteQuery(1, o); }, "\x1b]4;1;?\x1b\\"},
        SequenceCase{"VersionQuery", [](std::string& o) { escape::versionQuery(o); }, "\x1b[>0q"},
        SequenceCase{"CursorPositionQuery", [](std::string& o) { escape::cursorPositionQuery(o); }, "\x1b[6n"},
        SequenceCase{"GraphicsCharacterSet", [](std::string& o) { escape::characterSetGraphics(true, o); }, "\x1b(0"},
        SequenceCase{"AsciiCharacterSet", [](std::string& o) { escape::characterSetGraphics(false, o); }, "\x1b(B"},
        SequenceCase{"DeviceAttributesQuery", [](std::string& o) { escape::deviceAttributesQuery(o); }, "\x1b[c"},
        SequenceCase{"SecondaryAttributesQuery", [](std::string& o) { escape::secondaryAttributesQuery(o); },
                     "\x1b[>c"},
        SequenceCase{"LargestNumber", [](std::string& o) { escape::appendNumber(4294967295u, o); }, "4294967295"}),
    [](const testing::TestParamInfo<SequenceCase>& param) { return std::string(param.param.name); });

// The crash handler's bytes are spelt out because it cannot build them; they must still say
// what the builders say.
TEST(EscapeSequences, CrashRestoreSaysWhatTheBuildersSay) {
  // 0x18 is CAN, which makes a terminal drop a sequence broken off halfway. It has to come first,
  // or the bytes after it could be read as the rest of that sequence.
  std::string built = "\x18";
  escape::synchronizedUpdate(false, built);
  escape::resetAttributes(built);
  escape::characterSetGraphics(false, built);
  escape::cursorVisible(true, built);
  built += "\r\n";
  // The whole string is compared, so the order of the steps counts too: a change to one of these
  // builders or to the constant has to be made on both sides.
  EXPECT_EQ(escape::CrashRestore, built);
}

}  // namespace
