// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/viewer/text_file.h"

#include "core/termination/termination.h"

namespace quorbel {

TextFileState textFileState{};

namespace {

using platform::control::CarriageReturn;
using platform::control::LineFeed;

// CR, LF and CR LF each end a line: the file may come from DOS, an old Mac or Unix.
bool endsLine(uint8_t byte) { return byte == CarriageReturn || byte == LineFeed; }

// True when a byte is available at `position`, reading the next block if needed.
bool byteAvailable() {
  TextFileState& file = textFileState;
  if (!file.open || pendingIoError() != 0) {
    return false;
  }
  if (file.position < file.blockLength) {
    return true;
  }
  uint16_t got = 0;
  recordIoError(platform::dosRead(file.handle, file.block.data(), TextFileBlockBytes, got));
  file.blockLength = pendingIoError() == 0 ? got : 0;
  file.position = 0;
  return file.blockLength > 0;
}

uint8_t peekByte() { return textFileState.block[textFileState.position]; }
void takeByte() { ++textFileState.position; }

// True when one of the eight bytes of `word` may be `byte`: the classic test for a zero
// byte, applied to the word with `byte` taken out of each of its bytes.
constexpr bool mayHoldByte(uint64_t word, uint8_t byte) {
  constexpr uint64_t EachByteOne = 0x0101010101010101;
  constexpr uint64_t EachByteHigh = 0x8080808080808080;
  const uint64_t remainder = word ^ (EachByteOne * byte);
  return ((remainder - EachByteOne) & ~remainder & EachByteHigh) != 0;
}
static_assert(mayHoldByte(0x41410D4141414141, CarriageReturn) && !mayHoldByte(0x4141414141414141, CarriageReturn));
static_assert(mayHoldByte(0x000000000000001A, EndOfTextByte) && !mayHoldByte(0, EndOfTextByte));

// Moves `position` to the next line end or 1Ah in the block read, or to the block's end.
// A huge file without line ends is skipped through here, so this loop is the loader's
// speed: eight bytes at a time while none of them can stop it. It works on locals, since
// the block's bytes may alias anything and a loop over the state would reload it at every byte.
void skipToLineEndInBlock() {
  const uint8_t* const block = textFileState.block.data();
  const uint16_t end = textFileState.blockLength;
  uint16_t position = textFileState.position;
  uint64_t word = 0;
  while (end - position >= 8) {
    __builtin_memcpy(&word, block + position, sizeof word);
    if (mayHoldByte(word, CarriageReturn) || mayHoldByte(word, LineFeed) || mayHoldByte(word, EndOfTextByte)) {
      break;
    }
    position = static_cast<uint16_t>(position + 8);
  }
  while (position < end && !endsLine(block[position]) && block[position] != EndOfTextByte) {
    ++position;
  }
  textFileState.position = position;
}

}  // namespace

void openTextFile(const char* name) {
  textFileState = {};
  const uint16_t error = platform::dosOpenForReading(name, textFileState.handle);
  recordIoError(error);
  textFileState.open = error == 0;
}

bool atEndOfText() { return !byteAvailable() || peekByte() == EndOfTextByte; }

uint8_t readLineInto(char* characters, uint8_t capacity) {
  uint8_t length = 0;
  while (length < capacity && byteAvailable()) {
    const uint8_t next = peekByte();
    if (endsLine(next) || next == EndOfTextByte) {
      break;
    }
    characters[length++] = static_cast<char>(next);
    takeByte();
  }
  return length;
}

void skipLineEnd() {
  while (byteAvailable()) {
    skipToLineEndInBlock();
    if (!byteAvailable()) {
      return;
    }
    const uint8_t next = peekByte();
    if (next == EndOfTextByte) {
      return;
    }
    takeByte();
    if (endsLine(next)) {
      // The LF of a CR LF may stand in the next block: byteAvailable() reads it in.
      if (next == CarriageReturn && byteAvailable() && peekByte() == LineFeed) {
        takeByte();
      }
      return;
    }
  }
}

void closeTextFile() {
  if (!textFileState.open) {
    return;
  }
  textFileState.open = false;
  recordIoError(platform::dosClose(textFileState.handle));
}

}  // namespace quorbel
