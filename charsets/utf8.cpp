// SPDX-License-Identifier: GPL-2.0-or-later
#include "charsets/utf8.h"

namespace utf8 {

// Builds code points from bytes with a small state machine: a lead byte sets the first payload
// bits, the smallest value allowed and the number of bytes to come. decode() runs it over a whole
// string and stops at the first error.
Decoder::Status Decoder::feed(uint8_t byte) {
  if (bytesLeft_ != 0) {
    if (!isContinuationByte(byte)) {
      bytesLeft_ = 0;
      return Status::Interrupted;
    }
    // Six payload bits per byte: E2h 82h ACh goes 2h, 82h, 20ACh.
    codePoint_ = (codePoint_ << 6) | (byte & 0x3Fu);
    if (--bytesLeft_ != 0) {
      return Status::Incomplete;
    }
    // Overlong forms, surrogates and values past Unicode are not text.
    if (codePoint_ < smallest_ || isSurrogate(codePoint_) || codePoint_ > LargestCodePoint) {
      return Status::Malformed;
    }
    return Status::Complete;
  }
  if (byte < 0x80) {
    codePoint_ = byte;
    return Status::Complete;
  }
  // C0h and C1h could only start overlong forms, F5h and above only values past Unicode.
  if (byte >= 0xC2 && byte <= 0xDF) {
    codePoint_ = byte & 0x1Fu;
    smallest_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    codePoint_ = byte & 0x0Fu;
    smallest_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    codePoint_ = byte & 0x07u;
    smallest_ = 0x10000;
  } else {
    return Status::Malformed;
  }
  // Reached only for leads C2h-F4h, so 1 to 3 bytes remain; a rejected lead opens no sequence.
  bytesLeft_ = static_cast<uint8_t>(sequenceLength(byte) - 1);
  return Status::Incomplete;
}

DecodedText decode(std::string_view text) {
  DecodedText decoded;
  Decoder decoder;
  size_t sequenceStart = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if (!decoder.inSequence()) {
      // Taken before feed() changes the state, so an error is reported at its lead byte.
      sequenceStart = at;
    }
    switch (decoder.feed(static_cast<uint8_t>(text[at]))) {
      case Decoder::Status::Incomplete:
        break;
      case Decoder::Status::Complete:
        decoded.codePoints.push_back(decoder.codePoint());
        break;
      case Decoder::Status::Malformed:
      case Decoder::Status::Interrupted:
        decoded.invalidAt = sequenceStart;
        return decoded;
    }
  }
  // feed() cannot see the text end: 41h E2h 82h keeps 'A' and sets invalidAt to 1.
  if (decoder.inSequence()) {
    decoded.invalidAt = sequenceStart;
  }
  return decoded;
}

}  // namespace utf8
