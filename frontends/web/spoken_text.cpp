// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/web/spoken_text.h"

#include "charsets/cp437.h"

namespace web {

namespace {

// Shades, box drawing and blocks (B0h-DFh), the middle dot and the small square (FAh, FEh),
// and the graphic forms of the control codes: what pictures are drawn with.
bool isDrawing(uint8_t character) {
  return character < 0x20 || character == 0x7F || (character >= 0xB0 && character <= 0xDF) || character == 0xFA ||
         character == 0xFE || cp437::showsBlank(character);
}

bool isLetterOrDigit(uint8_t character) {
  const bool ascii = (character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z') ||
                     (character >= 'a' && character <= 'z');
  // 80h-A8h are accented letters, E0h-EEh Greek ones.
  return ascii || (character >= 0x80 && character <= 0xA8) || (character >= 0xE0 && character <= 0xEE);
}

}  // namespace

std::string spokenText(const platform::Frame& frame) {
  std::string text;
  for (uint8_t row = 0; row < platform::TextRows; ++row) {
    std::string line;
    bool hasWord = false;
    bool blankPending = false;
    for (uint8_t column = 0; column < platform::TextColumns; ++column) {
      const uint8_t character = frame.character(column, row);
      if (isDrawing(character)) {
        blankPending = !line.empty();
        continue;
      }
      if (blankPending) {
        line += ' ';
        blankPending = false;
      }
      line += cp437::glyph(character);
      hasWord = hasWord || isLetterOrDigit(character);
    }
    if (hasWord) {
      text += line;
      text += '\n';
    }
  }
  return text;
}

}  // namespace web
