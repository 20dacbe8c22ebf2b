// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's key bytes as BIOS keystrokes: what common terminals send for the keys of
// the show, the lone Esc, and the sequences that must vanish without a trace.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal/key_decoder.h"

namespace {

using terminal::InputEvent;
using terminal::KeyDecoder;
namespace scan = platform::scan;

// Whether the input is followed by the timeout. Wait stops after the last byte, so whatever the
// decoder still holds never shows in the result; Expire also collects what the decoder gives up
// when no more bytes come.
enum class Then : bool { Wait, Expire };

// Runs the bytes through a decoder of its own, so no state passes from one call to the next.
// Events are gathered in the order they come out, those of the expiry last. The default suits
// whole inputs: a final ESC becomes a key only through that expiry.
std::vector<InputEvent> decode(std::string_view bytes, Then then = Then::Expire) {
  KeyDecoder decoder;
  std::vector<InputEvent> events;
  for (const char byte : bytes) {
    // The cast matters where char is signed: 0x9b must reach the decoder as 155, not as a negative
    // value. One byte may give no event at all, as an ESC does while it waits, hence the inner
    // loop.
    for (const InputEvent& event : decoder.feed(static_cast<uint8_t>(byte))) {
      events.push_back(event);
    }
  }
  if (then == Then::Expire) {
    for (const InputEvent& event : decoder.expire()) {
      events.push_back(event);
    }
  }
  return events;
}

InputEvent ext(uint8_t scanCode) { return InputEvent::extended(scanCode); }
// The code is a code page 437 byte, not a Unicode code point: é is expected as 0x82, although
// Unicode has it at E9.
InputEvent chr(uint8_t code) { return InputEvent::character(code); }
constexpr InputEvent Esc = InputEvent::character(27);

struct Case {
  const char* name;
  // A std::string rather than a pointer, so that a case can hold a zero byte. The Ctrl-@ case
  // needs the length given as well, std::string("\0", 1), since a bare literal would end at the
  // zero and leave no bytes.
  std::string bytes;
  std::vector<InputEvent> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class KeySequences : public testing::TestWithParam<Case> {};

// Each case runs with the expiry included. An empty expected list therefore says that neither the
// bytes nor the timeout after them may give a key.
TEST_P(KeySequences, DecodeToBiosKeystrokes) {
  const Case& c = GetParam();
  EXPECT_EQ(decode(c.bytes), c.expected) << c.name;
}

// Several cases end in a plain letter to show where swallowing stops: in the X10 mouse report the
// three bytes after ESC [ M are dropped and k is the next key. In "\n\r\n\n" the first LF, the CR
// and the last LF give Enter, while the LF right after the CR gives nothing, hence three. Some
// literals are split because a hex escape takes every hex digit that follows: "\x03b" would be one
// byte 3Bh, not Ctrl-C and b. The names become test names, so they must be unique within the suite
// and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Terminals, KeySequences,
    testing::Values(
        Case{"CsiArrows",
             "\x1b[A\x1b[B\x1b[C\x1b[D",
             {ext(scan::Up), ext(scan::Down), ext(scan::Right), ext(scan::Left)}},
        Case{"Ss3Arrows",
             "\x1bOA\x1bOB\x1bOC\x1bOD",
             {ext(scan::Up), ext(scan::Down), ext(scan::Right), ext(scan::Left)}},
        Case{"HomeEndLetters",
             "\x1b[H\x1b[F\x1bOH\x1bOF",
             {ext(scan::Home), ext(scan::End), ext(scan::Home), ext(scan::End)}},
        Case{"HomeEndTilde",
             "\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
             {ext(scan::Home), ext(scan::End), ext(scan::Home), ext(scan::End)}},
        Case{"InsDelPages",
             "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
             {ext(scan::Ins), ext(scan::Del), ext(scan::PgUp), ext(scan::PgDn)}},
        Case{"F1ToF4Ss3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {ext(59), ext(60), ext(61), ext(62)}},
        Case{"F1ToF12Tilde",
             "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
             {ext(59), ext(60), ext(61), ext(62), ext(63), ext(64), ext(65), ext(66), ext(67), ext(68), ext(scan::F11),
              ext(scan::F12)}},
        Case{
            "LinuxConsoleF1ToF5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {ext(59), ext(60), ext(61), ext(62), ext(63)}},
        Case{"ModifiersGiveThePlainKey",
             "\x1b[1;5A\x1b[1;2B\x1b[5;5~\x1b[6;3~\x1b[1;2P\x1bO5Q",
             {ext(scan::Up), ext(scan::Down), ext(scan::PgUp), ext(scan::PgDn), ext(59), ext(60)}},
        Case{"RxvtModifiedKeys",
             "\x1b[5^\x1b[6$\x1b[a\x1bOd",
             {ext(scan::PgUp), ext(scan::PgDn), ext(scan::Up), ext(scan::Left)}},
        Case{"EnterBackspaceAndControls", "\r\x7f\b\t\x01", {chr(13), chr(8), chr(8), chr(9), chr(1)}},
        Case{"LineFeedIsEnterButNotAfterCarriageReturn", "\n\r\n\n", {chr(13), chr(13), chr(13)}},
        Case{"CtrlAtIsExtendedNotAZero", std::string("\0", 1), {ext(3)}}, Case{"ShiftTab", "\x1b[Z", {ext(15)}},
        Case{"CtrlCIsTheBreakKey",
             "a\x03"
             "b",
             {chr('a'), InputEvent::breakKey(), chr('b')}},
        Case{"CtrlZSuspends", "\x1a", {InputEvent::suspend()}},
        Case{"CtrlCInsideASequenceStillBreaks", "\x1b[1\x03", {InputEvent::breakKey()}},
        Case{"Utf8ToCodePage437", "\xc3\xa9\xc3\x87\xe2\x96\x91", {chr(0x82), chr(0x80), chr(0xB0)}},
        Case{"Utf8WithoutACodePage437CharacterIsDropped", "\xe2\x82\xacx", {chr('x')}},
        Case{"Utf8ControlPicturesNeverBecomeControlCodes", "\xe2\x86\x90\xe2\x98\xba", {}},
        Case{"BrokenUtf8IsDropped", "\xc3x\x80\xff\xe0\x80\x80y", {chr('x'), chr('y')}},
        Case{"AnEscapeSequenceCuttingIntoUtf8IsStillAKey", "\xe2\x96\x1b[A\xc3\xa9", {ext(72), chr(0x82)}},
        Case{"LoneEscape", "\x1b", {Esc}}, Case{"TwoEscapes", "\x1b\x1b", {Esc, Esc}},
        Case{"EscapeThenSequence", "\x1b\x1b[B", {Esc, ext(scan::Down)}},
        Case{"EscapeThenLetterKeepsBoth", "\x1bx", {Esc, chr('x')}},
        Case{"UnknownSequencesVanish",
             "\x1b[200~\x1b[201~\x1b[I\x1b[O\x1b[?1;2c\x1b[<0;10;5M\x1b[12;40R\x1b[99~\x1b[E\x1bOE",
             {}},
        Case{"OscAndDcsVanish", "\x1b]11;rgb:0000/0000/0000\x07\x1bP1$r0m\x1b\\q", {chr('q')}},
        Case{"X10MouseReportVanishes", "\x1b[M #!k", {chr('k')}},
        Case{"OverlongParametersVanish", "\x1b[1111111111111111111111111111~z", {chr('z')}}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// A terminal set for 8-bit controls sends its keys' CSI and SS3 as C1 bytes (ECMA-48, 5.3),
// raw or in UTF-8; the same byte values inside a UTF-8 character stay that character's.
INSTANTIATE_TEST_SUITE_P(EightBitControls, KeySequences,
                         testing::Values(Case{"RawCsiAndSs3Keys",
                                              "\x9b"
                                              "A\x9b"
                                              "6~\x8fP",
                                              {ext(scan::Up), ext(scan::PgDn), ext(59)}},
                                         Case{"Utf8CsiKey",
                                              "\xc2\x9b"
                                              "B",
                                              {ext(scan::Down)}},
                                         Case{"StringsVanish",
                                              "\x9d"
                                              "11;rgb:0/0/0\x9cq\xc2\x90$r0m\xc2\x9cz",
                                              {chr('q'), chr('z')}},
                                         Case{"LoneStringTerminatorVanishes", "\x9cq", {chr('q')}},
                                         Case{"EscThenC1IsEscAndTheSequence",
                                              "\x1b\x9b"
                                              "A",
                                              {Esc, ext(scan::Up)}},
                                         Case{"C1ByteValuesInsideCharacters",
                                              "\xc3\x9c\xe2\x95\x9b\xe2\x95\x9d",
                                              {chr(0x9A), chr(0xBE), chr(0xBC)}}),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// Follows one ESC through its whole life: nothing pending (-1), held without an event, released by
// expire, and nothing pending again. The second expire guards against the same key being given
// twice.
TEST(KeyDecoder, LoneEscapeWaitsForTheTimeoutOnly) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.pendingTimeoutMs(), -1);
  EXPECT_EQ(decoder.feed(0x1b).count, 0);
  EXPECT_EQ(decoder.pendingTimeoutMs(), KeyDecoder::LoneEscapeMs);
  const auto events = decoder.expire();
  // ASSERT rather than EXPECT, so the test stops before it reads an item that is not there.
  ASSERT_EQ(events.count, 1);
  EXPECT_EQ(events.items[0], Esc);
  EXPECT_EQ(decoder.pendingTimeoutMs(), -1);
  EXPECT_EQ(decoder.expire().count, 0);
}

// Only an ESC from the ground may be taken as the Esc key when a read ends on it: one that
// may end an answer's string, or a sequence begun, waits for its rest.
TEST(KeyDecoder, HoldsALoneEscapeOnlyWhenAnEscFromTheGroundIsAllThatIsPending) {
  struct Pending {
    const char* name;
    // A view is enough here, as the literals it points to live as long as the program.
    std::string_view bytes;
    bool loneEscape;
  };
  // Two of the inputs that expect false end in a complete key, so nothing is left pending; the
  // others leave a sequence or a string open. "EscAfterKeys" shows that keys already decoded do
  // not matter, only the state after the last byte.
  for (const Pending& c : {Pending{"Nothing", "", false}, Pending{"EscAlone", "\x1b", true},
                           Pending{"EscAfterKeys", "ab\x1b", true}, Pending{"SequenceBegun", "\x1b[", false},
                           Pending{"Ss3Begun", "\x1bO", false}, Pending{"WholeSequence", "\x1b[A", false},
                           Pending{"EscEndingAnAnswersString", "\x1b]4;1;rgb:cdcd/0000/0000\x1b", false},
                           Pending{"AltAndAKey", "\x1bx", false}}) {
    // Names the row in a failure message, since all rows share one expectation.
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    for (const char byte : c.bytes) {
      (void)decoder.feed(static_cast<uint8_t>(byte));
    }
    EXPECT_EQ(decoder.holdsLoneEscape(), c.loneEscape);
  }
}

// An unfinished sequence has a timeout constant of its own, apart from the lone Esc's, and its
// expiry gives no key, not even an Esc for its first byte.
TEST(KeyDecoder, UnfinishedSequenceIsDroppedOnExpiryAndKeysGoOn) {
  KeyDecoder decoder;
  for (const char byte : std::string_view("\x1b[1;5")) {
    EXPECT_EQ(decoder.feed(static_cast<uint8_t>(byte)).count, 0);
  }
  EXPECT_EQ(decoder.pendingTimeoutMs(), KeyDecoder::UnfinishedSequenceMs);
  EXPECT_EQ(decoder.expire().count, 0);
  // 'A' is the very byte that would have completed ESC [ 1 ; 5 A as the Up key. Getting the letter
  // shows that expiry forgot the prefix and did not merely stop the wait.
  const auto events = decoder.feed('A');
  ASSERT_EQ(events.count, 1);
  EXPECT_EQ(events.items[0], chr('A'));
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey) {
  // Bytes fed one at a time without expiry, as separate reads deliver them.
  EXPECT_EQ(decode("\x1b[6~", Then::Wait), (std::vector<InputEvent>{ext(scan::PgDn)}));
  // Without the expiry the ESC stays held: the end of a read alone must not turn it into a key, as
  // the rest of a sequence may still come.
  EXPECT_EQ(decode("\x1b", Then::Wait), std::vector<InputEvent>{});
}

// Two equal PgDn sequences in a row must stay two keys. The final ESC comes out only through
// decode's expiry, so it also checks that a key released by the timeout follows those already
// decoded.
TEST(KeyDecoder, TypedAheadKeysKeepTheirOrder) {
  EXPECT_EQ(decode("\x1b[6~\x1b[6~\x1b[Aq\x1b"),
            (std::vector<InputEvent>{ext(scan::PgDn), ext(scan::PgDn), ext(scan::Up), chr('q'), Esc}));
}

}  // namespace
