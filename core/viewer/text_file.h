// SPDX-License-Identifier: GPL-2.0-or-later
// Sequential reading of one text file through the DOS file services, in 128-byte blocks.
// Operations return no errors: a failure is left in the pending I/O error for the
// caller's test (core/termination/termination.h).
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc.h"

namespace quorbel {

inline constexpr uint16_t TextFileBlockBytes = 128;
inline constexpr uint8_t EndOfTextByte = 0x1A;

struct TextFileState {
  platform::FileHandle handle;
  std::array<uint8_t, TextFileBlockBytes> block;
  uint16_t blockLength;
  uint16_t position;
  bool open;
};
extern TextFileState textFileState;

void openTextFile(const char* name);
// True at the physical end or in front of a 1Ah; consumes nothing.
bool atEndOfText();
// Takes bytes until the next is CR, LF or 1Ah, `capacity` are taken, or the file ends.
uint8_t readLineInto(char* characters, uint8_t capacity);
// Skips the rest of the line and its end (CR, LF, or CR LF; LF CR is two ends); stops in
// front of a 1Ah.
void skipLineEnd();
void closeTextFile();

}  // namespace quorbel
