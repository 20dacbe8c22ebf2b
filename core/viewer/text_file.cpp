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
