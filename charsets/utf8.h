// SPDX-License-Identifier: GPL-2.0-or-later
// UTF-8 for everything on the host side of the machine: the terminal's glyphs and typed
// characters, the picture assets the tools read, and the tests that read a terminal back.
//
// Written here rather than taken from a packaged library (utfcpp, ICU) because two of its
// users need what those do not offer: encoding usable in constant expressions, so the code
// page table is built at compile time, and decoding one byte at a time, as keys arrive.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace utf8 {

inline constexpr char32_t LargestCodePoint = 0x10FFFF;

constexpr bool isContinuationByte(uint8_t byte) { return (byte & 0xC0) == 0x80; }
constexpr bool isSurrogate(char32_t codePoint) { return codePoint >= 0xD800 && codePoint <= 0xDFFF; }

// How many bytes the sequence starting with `lead` takes, judged by the lead alone (1 for
// ASCII and for bytes that cannot start one): enough to step through well-formed text.
constexpr size_t sequenceLength(uint8_t lead) {
  if (lead >= 0xF0) {
    return 4;
  }
  if (lead >= 0xE0) {
    return 3;
  }
  return lead >= 0xC0 ? 2 : 1;
}

struct Encoded {
  std::array<char, 4> bytes{};
  uint8_t length = 0;
  constexpr std::string_view view() const { return {bytes.data(), length}; }
};

// The bytes of one Unicode scalar value; a surrogate or a value past U+10FFFF gives the
// replacement character U+FFFD, so the output is always well-formed.
constexpr Encoded encode(char32_t codePoint) {
  Encoded encoded;
  const auto put = [&encoded](uint32_t byte) { encoded.bytes[encoded.length++] = static_cast<char>(byte); };
  auto c = static_cast<uint32_t>(codePoint);
  if (isSurrogate(codePoint) || codePoint > LargestCodePoint) {
    c = 0xFFFD;
  }
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return encoded;
}

inline void append(std::string& out, char32_t codePoint) { out += encode(codePoint).view(); }

// Decodes a stream one byte at a time. Only well-formed sequences give code points: no
// overlong forms, no surrogates, nothing past U+10FFFF.
class Decoder {
 public:
  enum class Status : uint8_t {
    Incomplete,   // the byte began or continued a sequence
    Complete,     // codePoint() holds the character the byte completed
    Malformed,    // the byte (and the sequence it ended) is no character
    Interrupted,  // the byte cannot continue the open sequence, which is dropped; the
                  // byte itself was not taken and should be fed again
  };

  Status feed(uint8_t byte);
  char32_t codePoint() const { return codePoint_; }
  bool inSequence() const { return bytesLeft_ != 0; }
  void reset() { bytesLeft_ = 0; }

 private:
  char32_t codePoint_ = 0;
  char32_t smallest_ = 0;
  uint8_t bytesLeft_ = 0;
};

struct DecodedText {
  std::vector<char32_t> codePoints;
  std::optional<size_t> invalidAt;  // byte offset of the first malformed or cut-off sequence
};

// The code points of `text` up to its first malformed sequence.
DecodedText decode(std::string_view text);

}  // namespace utf8
