// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/web/spoken_text.h"

#include <algorithm>
#include <array>
#include <vector>

#include "charsets/cp437.h"

namespace web {

namespace {

using platform::TextColumns;
using platform::TextRows;

// A line step moves the text by one row; a held key may have moved it by a few between
// two frames. More than this is a new page, read whole.
constexpr uint8_t MaxStepRows = 3;
// The fewest letters set apart by blanks that make a spaced-out word.
constexpr size_t MinSpacedLetters = 3;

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

using Row = std::array<uint8_t, TextColumns>;

// The row's characters, its drawing as blanks, and its spaced-out words closed up.
std::vector<uint8_t> wordsOfRow(const platform::Frame& frame, uint8_t row) {
  Row characters{};
  for (uint8_t column = 0; column < TextColumns; ++column) {
    const uint8_t character = frame.character(column, row);
    characters[column] = isDrawing(character) ? ' ' : character;
  }
  const auto single = [&characters](size_t at) {
    return isLetterOrDigit(characters[at]) && (at == 0 || !isLetterOrDigit(characters[at - 1])) &&
           (at + 1 == TextColumns || !isLetterOrDigit(characters[at + 1]));
  };
  std::vector<uint8_t> words;
  for (size_t at = 0; at < TextColumns;) {
    size_t last = at;
    size_t letters = 1;
    if (single(at)) {
      while (last + 2 < TextColumns && characters[last + 1] == ' ' && single(last + 2)) {
        last += 2;
        ++letters;
      }
    }
    if (letters >= MinSpacedLetters) {
      for (size_t letter = at; letter <= last; letter += 2) {
        words.push_back(characters[letter]);
      }
      at = last + 1;
    } else {
      words.push_back(characters[at++]);
    }
  }
  return words;
}

// Whether the row holds nothing but single letters, at least MinSpacedLetters of them, as
// a caption spread out under a picture's block letters spells a word.
bool onlySpreadLetters(const std::vector<uint8_t>& characters) {
  size_t letters = 0;
  for (size_t at = 0; at < characters.size(); ++at) {
    if (characters[at] == ' ') {
      continue;
    }
    const bool single = isLetterOrDigit(characters[at]) && (at + 1 == characters.size() || characters[at + 1] == ' ');
    if (!single) {
      return false;
    }
    ++letters;
  }
  return letters >= MinSpacedLetters;
}

// The row's words as a line of UTF-8, or nothing for a row without a letter or a digit.
std::string spokenRow(const platform::Frame& frame, uint8_t row) {
  std::vector<uint8_t> characters = wordsOfRow(frame, row);
  if (onlySpreadLetters(characters)) {
    std::erase(characters, ' ');
  }
  std::string line;
  bool hasWord = false;
  bool blankPending = false;
  for (const uint8_t character : characters) {
    if (character == ' ') {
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
  return hasWord ? line : std::string{};
}

bool sameCharacters(const platform::Frame& first, uint8_t firstRow, const platform::Frame& second, uint8_t secondRow) {
  for (uint8_t column = 0; column < TextColumns; ++column) {
    if (first.character(column, firstRow) != second.character(column, secondRow)) {
      return false;
    }
  }
  return true;
}

// Whether rows [top, end) of `after` are those of `before` moved up by `rows`, as far as
// both show them.
bool movedUpBy(const platform::Frame& before, const platform::Frame& after, uint8_t top, uint8_t end, uint8_t rows) {
  for (uint8_t row = top; row + rows < end; ++row) {
    if (!sameCharacters(after, row, before, static_cast<uint8_t>(row + rows))) {
      return false;
    }
  }
  return true;
}

// The words of rows [first, end), a line each; BlankLine where none has any.
std::string spokenRows(const platform::Frame& frame, uint8_t first, uint8_t end) {
  std::string text;
  for (uint8_t row = first; row < end; ++row) {
    const std::string line = spokenRow(frame, row);
    if (!line.empty()) {
      text += line;
      text += '\n';
    }
  }
  return text.empty() ? std::string{BlankLine} + '\n' : text;
}

}  // namespace

std::string spokenText(const platform::Frame& frame) {
  std::string text;
  for (uint8_t row = 0; row < TextRows; ++row) {
    const std::string line = spokenRow(frame, row);
    if (!line.empty()) {
      text += line;
      text += '\n';
    }
  }
  return text;
}

std::optional<std::string> steppedText(const platform::Frame& before, const platform::Frame& after) {
  // The rows that stayed as they were above and below the text (a title, a status line).
  uint8_t top = 0;
  while (top < TextRows && sameCharacters(before, top, after, top)) {
    ++top;
  }
  if (top == TextRows) {
    return std::nullopt;
  }
  uint8_t end = TextRows;
  while (sameCharacters(before, end - 1, after, end - 1)) {
    --end;
  }
  for (uint8_t rows = 1; rows <= MaxStepRows && top + rows < end; ++rows) {
    if (movedUpBy(before, after, top, end, rows)) {
      return spokenRows(after, static_cast<uint8_t>(end - rows), end);  // a step down the text
    }
    if (movedUpBy(after, before, top, end, rows)) {
      return spokenRows(after, top, static_cast<uint8_t>(top + rows));  // a step up
    }
  }
  return std::nullopt;
}

}  // namespace web
