// SPDX-License-Identifier: GPL-2.0-or-later
// The shared UTF-8 module: where well-formed text ends and malformed text begins.
#include "charsets/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Table rows pair a byte string with what utf8::decode must give for it: the code points before
// the first fault, and the byte offset where that fault starts. The parameterised test runs one
// row at a time. Two further tests walk the scalar values through encode and decode and check what
// encode does with other values. The last test feeds utf8::Decoder byte by byte, where the status
// of each call tells the caller whether to go on, take a code point or feed the same byte again.
struct DecodeCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  std::string text;
  std::vector<char32_t> codePoints;  // decoded before the first fault, or all of them
  std::optional<size_t> invalidAt;   // where the first fault starts
};

std::ostream& operator<<(std::ostream& out, const DecodeCase& c) { return out << c.name; }

class Decoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, GivesTheCodePointsUpToTheFirstFault) {
  const DecodeCase& c = GetParam();
  const utf8::DecodedText decoded = utf8::decode(c.text);
  EXPECT_EQ(decoded.codePoints, c.codePoints);
  EXPECT_EQ(decoded.invalidAt, c.invalidAt);
}

// The bounds row holds the lowest and highest code point of the two-, three- and four-byte forms:
// C2 80 is 80h and DF BF is 7FFh. In the malformed rows the offset is that of the sequence's first
// byte, not of the byte that spoils it: "ab" E2 96 ends after four bytes but faults at 2. ED A0 80
// would be D800h, a surrogate, and F4 90 80 80 would be 110000h, one past the last code point.
INSTANTIATE_TEST_SUITE_P(
    Utf8, Decoding,
    testing::Values(
        DecodeCase{"Empty", "", {}, std::nullopt},
        DecodeCase{"AsciiAndNul", std::string("a\0~", 3), {U'a', 0, U'~'}, std::nullopt},
        DecodeCase{"EachLengthAtItsBounds",
                   "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
                   {0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF},
                   std::nullopt},
        DecodeCase{"OverlongTwoBytes", "a\xC0\xAF", {U'a'}, 1}, DecodeCase{"OverlongLeadC1", "\xC1\xBF", {}, 0},
        DecodeCase{"OverlongThreeBytes", "ab\xE0\x9F\xBF", {U'a', U'b'}, 2},
        DecodeCase{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", {}, 0}, DecodeCase{"Surrogate", "x\xED\xA0\x80", {U'x'}, 1},
        DecodeCase{"PastUnicode", "\xF4\x90\x80\x80", {}, 0}, DecodeCase{"LeadPastF4", "\xF5\x80\x80\x80", {}, 0},
        DecodeCase{"StrayContinuation", "ok\x80", {U'o', U'k'}, 2},
        DecodeCase{"CutOffAtTheEnd", "ab\xE2\x96", {U'a', U'b'}, 2}, DecodeCase{"InterruptedByAscii", "\xC3x", {}, 0},
        DecodeCase{"InterruptedByALead", "\xE2\x96\xC3\xA9", {}, 0}),
    [](const testing::TestParamInfo<DecodeCase>& param) { return std::string(param.param.name); });

TEST(Utf8, EveryScalarValueSurvivesEncodingAndDecoding) {
  for (char32_t c = 0; c <= utf8::LargestCodePoint; ++c) {
    // Surrogates cannot make the round trip, since encode turns them into the replacement
    // character.
    if (utf8::isSurrogate(c)) {
      continue;
    }
    const utf8::Encoded encoded = utf8::encode(c);
    // The length told by the lead byte alone must agree with the number of bytes written. ASSERT
    // stops at the first bad value instead of reporting up to a million of them.
    ASSERT_EQ(utf8::sequenceLength(static_cast<uint8_t>(encoded.bytes[0])), encoded.length)
        << std::hex << static_cast<uint32_t>(c);
    const utf8::DecodedText decoded = utf8::decode(encoded.view());
    ASSERT_FALSE(decoded.invalidAt.has_value()) << std::hex << static_cast<uint32_t>(c);
    // The braces make a vector of one element, c; parentheses would make one of c zeros.
    ASSERT_EQ(decoded.codePoints, std::vector<char32_t>{c}) << std::hex << static_cast<uint32_t>(c);
  }
}

TEST(Utf8, EncodesWhatIsNoScalarValueAsTheReplacementCharacter) {
  // Both ends of the surrogate range, the first value past Unicode and the largest a char32_t can
  // hold.
  for (const char32_t c : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
    EXPECT_EQ(utf8::encode(c).view(), "\xEF\xBF\xBD") << std::hex << static_cast<uint32_t>(c);
  }
}

TEST(Utf8Decoder, LeavesTheByteThatInterruptsASequenceToBeFedAgain) {
  using Status = utf8::Decoder::Status;
  utf8::Decoder decoder;
  EXPECT_EQ(decoder.feed(0xE2), Status::Incomplete);
  EXPECT_EQ(decoder.feed(0x96), Status::Incomplete);
  EXPECT_TRUE(decoder.inSequence());
  // 1Bh cannot continue E2 96, so the unfinished sequence is dropped and the byte itself is not
  // consumed. Only the second feed of 1Bh makes it a character; a caller that moved on after
  // Interrupted would lose it.
  EXPECT_EQ(decoder.feed(0x1B), Status::Interrupted);
  EXPECT_FALSE(decoder.inSequence());
  EXPECT_EQ(decoder.feed(0x1B), Status::Complete);
  EXPECT_EQ(decoder.codePoint(), U'\x1B');
  // A malformed sequence leaves the decoder ready for the next character.
  EXPECT_EQ(decoder.feed(0xC0), Status::Malformed);
  // C0 was used up by its Malformed status and is not fed again. C3 A9 then decodes from a clean
  // start: 3 * 64 + 29h = E9h.
  EXPECT_EQ(decoder.feed(0xC3), Status::Incomplete);
  EXPECT_EQ(decoder.feed(0xA9), Status::Complete);
  EXPECT_EQ(decoder.codePoint(), U'\u00E9');
}

}  // namespace
