// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's answers to the start-up queries, as real terminals send them: each is
// recorded, and none reaches the show as a key, however it ends, in whatever order and
// however it is split, while the keys typed among them still count.
#include "frontends/terminal/terminal_answers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal/key_decoder.h"
#include "frontends/terminal/terminal_capabilities.h"
#include "platform/text_mode.h"

namespace {

using terminal::InputEvent;
using terminal::KeyDecoder;
using terminal::ModeSupport;
using terminal::QueryAnswers;
using terminal::Rgb16;

// Code 27 is also the first byte of each 7-bit answer, so the decoder can't call it a key when it
// arrives: what follows it, or the timeout, decides.
constexpr InputEvent Esc = InputEvent::character(27);
InputEvent chr(uint8_t code) { return InputEvent::character(code); }

// A channel sent as two digits is widened to sixteen bits, cd becoming CDCD, so the cases that
// send rgb:cd/00/00 expect this same value as those that send cdcd/0000/0000.
constexpr Rgb16 XtermRed{0xCDCD, 0, 0};
constexpr Rgb16 XtermGreen{0, 0xCDCD, 0};

// What one run of the decoder gave: the keys in the order they came out, and the answers as they
// stood at the end.
struct Decoded {
  std::vector<InputEvent> events;
  QueryAnswers answers;
};

// Feeds the bytes one at a time, as separate reads may deliver them, then lets the lone
// Esc timeout pass.
Decoded decode(std::string_view bytes) {
  // A new decoder for each call keeps answers and half-read sequences from one case out of the
  // next. It is told of no queries sent, so these cases run without an echo to expect.
  KeyDecoder decoder;
  Decoded decoded;
  // Events are appended call by call, so comparing the vectors later checks their order and number
  // as well as their values.
  const auto keep = [&decoded](const terminal::InputEvents& events) {
    decoded.events.insert(decoded.events.end(), events.begin(), events.end());
  };
  for (const char byte : bytes) {
    // Where char is signed, a raw C1 byte such as 0x9b is negative; the cast hands the decoder
    // 155, the value the byte has on the line.
    keep(decoder.feed(static_cast<uint8_t>(byte)));
  }
  // An ESC that comes last has no next byte to settle it. In LoneEscapeThenTheEscKey the first ESC
  // closes the colour answer and the second becomes a key only once the wait for more is over.
  keep(decoder.expire());
  // Taken after expire(), so that an answer whose closing ESC was the very last byte, as in
  // LoneEscapeLast, has been settled too.
  decoded.answers = decoder.answers();
  return decoded;
}

// The defaults stand for nothing typed and nothing recorded. A case names only what it expects,
// and the test still compares the other fields, so an answer recorded by mistake fails it.
struct AnswerCase {
  const char* name = "";
  // A hex escape takes in every hex digit after it: "\x9d4;1" would read as the escape \x9d4, too
  // large for a char. That is why a literal is broken after an escape when a digit or a letter
  // from a to f follows.
  std::string bytes;
  std::vector<InputEvent> keys = {};  // typed among the answers
  // Empty means no colour was recorded for the slot, be it that no answer came, that it was cut
  // short by CAN (0x18), or that its colour was malformed.
  std::optional<Rgb16> slot1 = {};
  std::optional<Rgb16> slot2 = {};
  std::string version = {};
  // A count and not a flag, since answersDue() has to tell one answer of two from both.
  unsigned deviceAttributesAnswers = 0;
  // The value after the mode number decides: 0 gives NotRecognised, 1 Set and 2 Reset. A report
  // without a value, as in "\x1b[?25$y", leaves NotAnswered.
  ModeSupport synchronizedOutput = ModeSupport::NotAnswered;
  ModeSupport cursorVisible = ModeSupport::NotAnswered;
  // The text between the introducer and the final c, its '>' included: "\x1b[>85;95;0c" is kept as
  // ">85;95;0".
  std::string secondaryAttributes = {};
  // Terminals count rows and columns from 1, so 0 can stand for no report. "\x1b[12;40R" gives 12
  // and 40, while "\x1b[1;2R" is taken as a key and leaves both at 0.
  uint16_t cursorReportRow = 0;
  uint16_t cursorReportColumn = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; without it a failure would print the case as raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class TerminalAnswers : public testing::TestWithParam<AnswerCase> {};

// Runs for both tables below, the 7-bit and the 8-bit one. The checks are EXPECTs, so a case that
// goes wrong in one field still reports the others.
TEST_P(TerminalAnswers, AreRecordedAndNeverBecomeKeys) {
  const AnswerCase& c = GetParam();
  const Decoded decoded = decode(c.bytes);
  // An answer's terminator must not swallow or alter the key after it: in "\x1bq" behind a colour
  // the ESC ends the answer and q stays a plain q. A stray 0x9c with no string open, as between c
  // and d in the 8-bit table, gives no key.
  EXPECT_EQ(decoded.events, c.keys);
  EXPECT_EQ(decoded.answers.slots[1], c.slot1);
  EXPECT_EQ(decoded.answers.slots[2], c.slot2);
  // Only the text after ">|" and before the terminator counts, so "\x1bP>|tmux 3.3a\x1b\\" gives
  // "tmux 3.3a".
  EXPECT_EQ(decoded.answers.version.view(), c.version);
  EXPECT_EQ(decoded.answers.deviceAttributesAnswers, c.deviceAttributesAnswers);
  EXPECT_EQ(decoded.answers.synchronizedOutput, c.synchronizedOutput);
  EXPECT_EQ(decoded.answers.cursorVisible, c.cursorVisible);
  EXPECT_EQ(decoded.answers.secondaryAttributes.view(), c.secondaryAttributes);
  EXPECT_EQ(decoded.answers.cursorReportRow, c.cursorReportRow);
  EXPECT_EQ(decoded.answers.cursorReportColumn, c.cursorReportColumn);
}

// The names become parts of test names, so each must be unique within its table and hold only
// letters, digits and underscores. In the overlong case slot 1's colour comes before the 200 nines
// and is kept; slot 2's comes after them and is expected to be missing, though well formed. The
// BEL still ends the answer, so the z behind it is a key again.
INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalAnswers,
    testing::Values(
        AnswerCase{.name = "XtermEndsWithBel",
                   .bytes = "\x1b]4;1;rgb:cdcd/0000/0000\a\x1b]4;2;rgb:0000/cdcd/0000\a\x1bP>|XTerm(379)\x1b\\"
                            "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
                   .slot1 = XtermRed,
                   .slot2 = XtermGreen,
                   .version = "XTerm(379)",
                   .deviceAttributesAnswers = 1},
        AnswerCase{.name = "StringTerminator",
                   .bytes = "\x1b]4;1;rgb:cdcd/0000/0000\x1b\\\x1b[?62c",
                   .slot1 = XtermRed,
                   .deviceAttributesAnswers = 1},
        // rxvt-unicode ends its OSC answer with a lone ESC and sends DA1 right after it.
        AnswerCase{.name = "LoneEscapeThenDeviceAttributes",
                   .bytes = "\x1b]4;1;rgb:cdcd/0000/0000\x1b\x1b[?1;2c",
                   .slot1 = XtermRed,
                   .deviceAttributesAnswers = 1},
        AnswerCase{.name = "LoneEscapeLast", .bytes = "\x1b]4;1;rgb:cdcd/0000/0000\x1b", .slot1 = XtermRed},
        AnswerCase{.name = "LoneEscapeThenTheEscKey",
                   .bytes = "\x1b]4;1;rgb:cdcd/0000/0000\x1b\x1b",
                   .keys = {Esc},
                   .slot1 = XtermRed},
        AnswerCase{.name = "LoneEscapeThenAKey",
                   .bytes = "\x1b]4;1;rgb:cdcd/0000/0000\x1bq",
                   .keys = {chr('q')},
                   .slot1 = XtermRed},
        AnswerCase{.name = "C1StringTerminator", .bytes = "\x1b]4;1;rgb:cd/00/00\x9c", .slot1 = XtermRed},
        AnswerCase{.name = "C1StringTerminatorInUtf8", .bytes = "\x1b]4;1;rgb:cd/00/00\xc2\x9c", .slot1 = XtermRed},
        AnswerCase{.name = "SeveralColoursInOneAnswer",
                   .bytes = "\x1b]4;1;rgb:cdcd/0000/0000;2;rgb:0000/cdcd/0000\a",
                   .slot1 = XtermRed,
                   .slot2 = XtermGreen},
        AnswerCase{.name = "OutOfOrderWithKeysBetween",
                   .bytes = "a\x1b[?62c"
                            "b\x1bP>|tmux 3.3a\x1b\\\x1b]4;2;rgb:0000/cdcd/0000\x1b\\c",
                   .keys = {chr('a'), chr('b'), chr('c')},
                   .slot2 = XtermGreen,
                   .version = "tmux 3.3a",
                   .deviceAttributesAnswers = 1},
        // DA2 ends as DA1 does, with '>' where DA1 has '?': it is no DA1 answer.
        AnswerCase{.name = "SecondaryAttributesBeforeDeviceAttributes",
                   .bytes = "\x1b[>85;95;0c\x1b[?1;2c",
                   .deviceAttributesAnswers = 1,
                   .secondaryAttributes = ">85;95;0"},
        AnswerCase{.name = "SynchronizedOutputReported",
                   .bytes = "\x1b[?2026;2$y\x1b[?62;22c",
                   .deviceAttributesAnswers = 1,
                   .synchronizedOutput = ModeSupport::Reset},
        AnswerCase{.name = "SynchronizedOutputUnknown",
                   .bytes = "\x1b[?2026;0$y",
                   .synchronizedOutput = ModeSupport::NotRecognised},
        AnswerCase{.name = "CursorHiddenAndSynchronizedOutputInOneRead",
                   .bytes = "\x1b[?2026;2$y\x1b[?25;2$y\x1b[?62;22c",
                   .deviceAttributesAnswers = 1,
                   .synchronizedOutput = ModeSupport::Reset,
                   .cursorVisible = ModeSupport::Reset},
        AnswerCase{.name = "CursorShownWithAKeyBefore",
                   .bytes = "q\x1b[?25;1$y",
                   .keys = {chr('q')},
                   .cursorVisible = ModeSupport::Set},
        AnswerCase{.name = "CursorModeUnknown", .bytes = "\x1b[?25;0$y", .cursorVisible = ModeSupport::NotRecognised},
        AnswerCase{.name = "CursorModeWithoutAValueIsNoAnswer", .bytes = "\x1b[?25$y"},
        AnswerCase{.name = "OtherModesAndReportsAreNoKeysEither",
                   .bytes = "\x1b[?1049;1$y\x1b[12;40R",
                   .cursorReportRow = 12,
                   .cursorReportColumn = 40},
        AnswerCase{.name = "CursorReportOfTheProbeThenDeviceAttributes",
                   .bytes = "\x1b[24;4R\x1b[?64;1;2c",
                   .deviceAttributesAnswers = 1,
                   .cursorReportRow = 24,
                   .cursorReportColumn = 4},
        // On row 1 a report is shifted F3 as xterm sends it: the probe never asks there.
        AnswerCase{.name = "ARowOneReportIsShiftedF3",
                   .bytes = "\x1b[1;2R",
                   .keys = {InputEvent::extended(static_cast<uint8_t>(platform::scan::F1 + 2))}},
        AnswerCase{.name = "AnAnswerCutShortByCancel", .bytes = "\x1b]4;1;rgb:cd\x18x", .keys = {chr('x')}},
        AnswerCase{.name = "AMalformedColourIsNoColour", .bytes = "\x1b]4;1;rgb:cdcdc/00/00\a\x1b]4;2;#cd0000\a"},
        AnswerCase{.name = "AnOverlongAnswerIsSwallowedWhole",
                   .bytes = "\x1b]4;1;rgb:cdcd/0000/0000;" + std::string(200, '9') + ";2;rgb:0000/cdcd/0000\az",
                   .keys = {chr('z')},
                   .slot1 = XtermRed}),
    [](const testing::TestParamInfo<AnswerCase>& param) { return std::string(param.param.name); });

// A terminal set for 8-bit controls begins its answers with C1 introducers and may end them
// with C1 ST, each raw or encoded in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    EightBitControls, TerminalAnswers,
    testing::Values(
        AnswerCase{.name = "RawCsiDeviceAttributes", .bytes = "\x9b?64;1;2c", .deviceAttributesAnswers = 1},
        AnswerCase{.name = "Utf8CsiDeviceAttributes", .bytes = "\xc2\x9b?64;1;2c", .deviceAttributesAnswers = 1},
        AnswerCase{.name = "RawCsiModeReport", .bytes = "\x9b?2026;1$y", .synchronizedOutput = ModeSupport::Set},
        AnswerCase{.name = "RawOscEndedByRawSt",
                   .bytes = "\x9d"
                            "4;1;rgb:cdcd/0000/0000\x9c",
                   .slot1 = XtermRed},
        AnswerCase{.name = "Utf8OscEndedByUtf8St",
                   .bytes = "\xc2\x9d"
                            "4;1;rgb:cdcd/0000/0000\xc2\x9c",
                   .slot1 = XtermRed},
        AnswerCase{.name = "RawOscEndedBySevenBitSt",
                   .bytes = "\x9d"
                            "4;2;rgb:0000/cdcd/0000\x1b\\",
                   .slot2 = XtermGreen},
        AnswerCase{.name = "RawDcsVersion", .bytes = "\x90>|XTerm(379)\x9c", .version = "XTerm(379)"},
        AnswerCase{.name = "Utf8DcsVersionEndedByBel", .bytes = "\xc2\x90>|XTerm(379)\a", .version = "XTerm(379)"},
        AnswerCase{.name = "KeysAroundEightBitAnswersStay",
                   .bytes = "a\x9b?62c"
                            "b\xc2\x9d"
                            "4;1;rgb:cdcd/0000/0000\xc2\x9c"
                            "c\x9c"
                            "d",
                   .keys = {chr('a'), chr('b'), chr('c'), chr('d')},
                   .slot1 = XtermRed,
                   .deviceAttributesAnswers = 1}),
    [](const testing::TestParamInfo<AnswerCase>& param) { return std::string(param.param.name); });

// A terminal that echoes what it is sent sends the queries back among its answers: the
// echo is neither a key (DA1's query reads as rxvt's Shift-Right) nor an answer (the check's
// colours set would read as the slots' answer), while the keys typed among them count.
struct EchoCase {
  const char* name = "";
  // One entry for each write to the terminal, in order; the palette check goes out as a write of
  // its own after the start-up queries.
  std::vector<std::string> writes;
  std::string bytes;
  std::vector<InputEvent> keys = {};
  std::optional<Rgb16> slot1 = {};
  unsigned deviceAttributesAnswers = 0;
};

void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.name; }

class EchoedQueries : public testing::TestWithParam<EchoCase> {};

TEST_P(EchoedQueries, AreNeitherKeysNorAnswers) {
  const EchoCase& c = GetParam();
  KeyDecoder decoder;
  for (const std::string& write : c.writes) {
    // The decoder must know what was sent before the first byte comes back: it can tell an echo
    // from a key only by that. "\x1b[c" alone is a key, the same bytes within the echo are not.
    decoder.queriesSent(write);
  }
  std::vector<InputEvent> events;
  for (const char byte : c.bytes) {
    const auto decoded = decoder.feed(static_cast<uint8_t>(byte));
    events.insert(events.end(), decoded.begin(), decoded.end());
  }
  // Brings out whatever is still held back as the possible start of a sequence, so that a key
  // withheld until the end would show up in the comparison.
  const auto decoded = decoder.expire();
  events.insert(events.end(), decoded.begin(), decoded.end());
  EXPECT_EQ(events, c.keys);
  EXPECT_EQ(decoder.answers().slots[1], c.slot1);
  EXPECT_EQ(decoder.answers().deviceAttributesAnswers, c.deviceAttributesAnswers);
}

// Has to match the opening bytes of startupQueries(), as the next definition cuts the rest off by
// this length alone, without comparing.
const std::string FirstQuery = "\x1b]4;0;?\x1b\\";
// Uses FirstQuery while being initialised, so it must stay below it: globals in one source file
// are initialised in the order they are defined.
const std::string RestOfTheQueries = terminal::startupQueries().substr(FirstQuery.size());

// The interleaved case breaks the echo after its first query with an answer and the key b, then
// resumes it: the decoder has to keep its place in the echo across both. In the last case the echo
// has been used up, so one more "\x1b[c" is a key.
INSTANTIATE_TEST_SUITE_P(
    Terminals, EchoedQueries,
    testing::Values(
        EchoCase{
            .name = "EchoOfTheQueries", .writes = {terminal::startupQueries()}, .bytes = terminal::startupQueries()},
        EchoCase{.name = "EchoAnswersAndKeysInterleaved",
                 .writes = {terminal::startupQueries()},
                 .bytes = "a" + FirstQuery + "\x1b]4;1;rgb:cdcd/0000/0000\ab" + RestOfTheQueries + "\x1b[?62c",
                 .keys = {chr('a'), chr('b')},
                 .slot1 = XtermRed,
                 .deviceAttributesAnswers = 1},
        EchoCase{.name = "EchoOfThePaletteCheckSetsNoSlot",
                 .writes = {terminal::startupQueries(), terminal::paletteCheckQueries()},
                 .bytes = terminal::startupQueries() + terminal::paletteCheckQueries()},
        // The same bytes as DA1's query, typed with no echo before them: the key stays.
        EchoCase{.name = "ShiftRightWithoutAnEchoStaysAKey",
                 .writes = {terminal::startupQueries()},
                 .bytes = "\x1b[c",
                 .keys = {InputEvent::extended(platform::scan::Right)}},
        EchoCase{.name = "EchoEndedThenTheSameKeyStaysAKey",
                 .writes = {terminal::startupQueries()},
                 .bytes = terminal::startupQueries() + "\x1b[c",
                 .keys = {InputEvent::extended(platform::scan::Right)}}),
    [](const testing::TestParamInfo<EchoCase>& param) { return std::string(param.param.name); });

// Answers are due while fewer DA1 answers came than DA1 queries went out: a late answer's
// ESC must then wait for its rest (TerminalHost). Neither the echo nor a key settles it.
TEST(TerminalAnswers, AreDueUntilEveryDeviceAttributesQueryIsAnswered) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.answersDue()) << "nothing was asked";
  decoder.queriesSent(terminal::startupQueries());
  // Each of the two writes asks for DA1 once, so two answers are due from here on.
  decoder.queriesSent(terminal::paletteCheckQueries());
  // The closing "\x1b[c" lacks the '?' that marks a DA1 answer, so after the echo, the x and these
  // bytes the count of answers is still zero.
  for (const char byte : terminal::startupQueries() + "x\x1b[c") {
    (void)decoder.feed(static_cast<uint8_t>(byte));
  }
  EXPECT_TRUE(decoder.answersDue());
  // The string_view leaves out the literal's closing zero, which a loop over the array itself
  // would feed to the decoder as one more byte.
  for (const char byte : std::string_view("\x1b[?62c")) {
    (void)decoder.feed(static_cast<uint8_t>(byte));
  }
  EXPECT_TRUE(decoder.answersDue()) << "one of two answered";
  // The second answer comes with the raw 8-bit introducer and must count just as the one that
  // began with ESC [.
  for (const char byte : std::string_view("\x9b?62c")) {
    (void)decoder.feed(static_cast<uint8_t>(byte));
  }
  EXPECT_FALSE(decoder.answersDue());
}

// A slow link may deliver an answer in parts with a pause between them. The host expires
// the decoder once its pending timeout has passed without a byte, as here.
TEST(TerminalAnswers, AnAnswerSplitByAPauseStaysAnAnswer) {
  constexpr int PauseMs = 400;
  // The first answer is split in the middle of a colour's four digits, the second within its list
  // of parameters, so neither half can be read as a whole answer.
  const char* const cases[][2] = {
      {"\x1b]4;1;rgb:cd", "cd/0000/0000\a"},
      {"\x1b[?64;1;2", ";6;22c"},
  };
  for (const auto& parts : cases) {
    KeyDecoder decoder;
    std::vector<InputEvent> events;
    for (const char* part : parts) {
      for (const char* byte = part; *byte != 0; ++byte) {
        const auto decoded = decoder.feed(static_cast<uint8_t>(*byte));
        events.insert(events.end(), decoded.begin(), decoded.end());
      }
      // A timeout of -1 means nothing is pending. One from 0 to 400 ms would run out during the
      // pause, so the decoder is expired as the host would do; a longer one leaves the half answer
      // waiting for its second part.
      if (decoder.pendingTimeoutMs() >= 0 && decoder.pendingTimeoutMs() <= PauseMs) {
        const auto decoded = decoder.expire();
        events.insert(events.end(), decoded.begin(), decoded.end());
      }
    }
    // Were the first half given up at the pause, the second would arrive as typed text, such as
    // cd/0000/0000, and show up here.
    EXPECT_EQ(events, std::vector<InputEvent>{}) << parts[0];
    // The final BEL or c must close the answer completely; anything else would leave the host
    // waiting on a timeout.
    EXPECT_EQ(decoder.pendingTimeoutMs(), -1) << parts[0];
  }
}

// The expected values repeat the digits until there are four: 8 gives 8888, cd gives CDCD and 800
// gives 8008. So f, ff and fff all reach FFFF, where merely shifting f up would stop at F000.
TEST(ParseRgbSpecification, ScalesOneToFourHexDigitsToSixteenBits) {
  struct Case {
    const char* text;
    // Empty for text that must be refused: too few or too many channels, five digits in one, none
    // at all, a character that is not a hex digit, or a form without rgb: in front.
    std::optional<Rgb16> colour;
  };
  const Case cases[] = {
      {"rgb:cdcd/0000/0000", Rgb16{0xCDCD, 0, 0}},
      {"rgb:4e4d/9a9a/0605", Rgb16{0x4E4D, 0x9A9A, 0x0605}},  // VTE's, not a doubled byte
      {"rgb:cd/00/ff", Rgb16{0xCDCD, 0, 0xFFFF}},
      {"rgb:f/8/0", Rgb16{0xFFFF, 0x8888, 0}},
      {"rgb:fff/800/000", Rgb16{0xFFFF, 0x8008, 0}},
      {"rgb:ffff/8000/0000", Rgb16{0xFFFF, 0x8000, 0}},
      {"rgb:cdcd/0000", std::nullopt},
      {"rgb:cdcd/0000/0000/0000", std::nullopt},
      {"rgb:cdcdc/00/00", std::nullopt},
      {"rgb:/00/00", std::nullopt},
      {"rgb:zz/00/00", std::nullopt},
      {"#cd0000", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal::parseRgbSpecification(c.text), c.colour) << c.text;
  }
}

TEST(RgbSpecification, GoesBackOutInTheFourDigitsItCameIn) {
  std::string text;
  // Appends to the string it is given, which is why the text starts out empty. The leading zero of
  // 0605 must survive, as each channel goes out in four digits.
  terminal::appendRgbSpecification({0x4E4D, 0x9A9A, 0x0605}, text);
  EXPECT_EQ(text, "rgb:4e4d/9a9a/0605");
  // The top byte of each channel is what remains: 4E4D gives 4E and 0605 gives 06. Dividing by 257
  // and dropping the remainder would give 4D and 05.
  EXPECT_EQ(terminal::eightBits({0x4E4D, 0x9A9A, 0x0605}), (platform::Rgb8{0x4E, 0x9A, 0x06}));
  // Widening to sixteen bits and narrowing again must give back the same bytes, at the low and
  // high ends of the range too.
  EXPECT_EQ(terminal::eightBits(terminal::sixteenBits({0xA9, 0x01, 0xFF})), (platform::Rgb8{0xA9, 0x01, 0xFF}));
}

}  // namespace
