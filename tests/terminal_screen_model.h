// A tiny terminal for tests: it understands exactly the sequences the terminal front end
// may send (cursor position, 24-bit colours, reset, clear, cursor visibility, CR, LF, BEL)
// and records anything else as a fault, so a stray control byte cannot hide.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/emulated/frame.h"
#include "unicode/utf8.h"

namespace testing_terminal {

struct ModelCell {
  std::string glyph = " ";
  std::optional<platform::Rgb8> foreground;  // none: the terminal's own default
  std::optional<platform::Rgb8> background;
  friend bool operator==(const ModelCell&, const ModelCell&) = default;
};

// Tests push bytes in through feed, which splits them into glyphs, control bytes and escape
// sequences; put, lineFeed and sequence then change the grid, the cursor and the current colours,
// which last from one feed to the next.
class ScreenModel {
 public:
  // Both sizes must be positive. The grid is stored row after row: 80 by 25 gives 2000 cells, each
  // starting as a blank in the default colours.
  ScreenModel(int columns, int rows) : columns_(columns), rows_(rows), cells_(static_cast<size_t>(columns * rows)) {}

  // Parsing starts afresh on each call, so an escape sequence or a multi-byte glyph has to arrive
  // whole within one call; a sequence cut off at the end is recorded as a fault.
  void feed(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1b) {
        i = sequence(bytes, i);
      } else if (byte == '\r') {
        column_ = 0;
        pendingWrap_ = false;
        ++i;
      } else if (byte == '\n') {
        // A line feed moves down and keeps the column; going back to column 0 takes a carriage
        // return.
        lineFeed();
        ++i;
      } else if (byte == '\a') {
        ++bells_;
        ++i;
      } else if (byte < 0x20 || byte == 0x7f) {
        faults_.push_back("control byte " + std::to_string(byte));
        ++i;
      } else {
        // The lead byte gives the length, so all bytes of a multi-byte glyph land in one cell and
        // move the cursor by one column.
        const size_t length = utf8::sequenceLength(byte);
        put(std::string(bytes.substr(i, length)));
        i += length;
      }
    }
  }

  // Nothing checks the range, so callers must stay inside the grid. With 80 columns, column 5 of
  // row 2 is index 165.
  const ModelCell& cell(int column, int row) const { return cells_[static_cast<size_t>(row * columns_ + column)]; }
  std::string rowText(int row) const {
    std::string text;
    for (int column = 0; column < columns_; ++column) {
      text += cell(column, row).glyph;
    }
    return text;
  }
  int cursorColumn() const { return column_; }
  int cursorRow() const { return row_; }
  bool cursorVisible() const { return cursorVisible_; }
  int bells() const { return bells_; }
  const std::vector<std::string>& faults() const { return faults_; }

 private:
  void put(std::string glyph) {
    // The wrap is put off until another glyph arrives. With 80 columns the 80th glyph stays in
    // column 79, and the 81st moves down first. Filling the bottom right cell therefore does not
    // scroll the screen.
    if (pendingWrap_) {
      column_ = 0;
      lineFeed();
      pendingWrap_ = false;
    }
    cells_[static_cast<size_t>(row_ * columns_ + column_)] = {std::move(glyph), foreground_, background_};
    if (column_ + 1 < columns_) {
      ++column_;
    } else {
      pendingWrap_ = true;
    }
  }

  void lineFeed() {
    if (row_ + 1 < rows_) {
      ++row_;
      return;
    }
    // On the bottom row the screen scrolls: the top row is dropped, the cursor row stays, and the
    // new last row is blank in default colours, not in the current background.
    cells_.erase(cells_.begin(), cells_.begin() + columns_);
    cells_.resize(static_cast<size_t>(columns_ * rows_));
  }

  // Returns the index of the next byte to parse, which lies past start on every path, so the loop
  // in feed keeps advancing.
  size_t sequence(std::string_view bytes, size_t start) {
    if (start + 1 >= bytes.size() || bytes[start + 1] != '[') {
      faults_.push_back("escape without [");
      return start + 1;
    }
    size_t i = start + 2;
    const bool isPrivate = i < bytes.size() && bytes[i] == '?';
    if (isPrivate) {
      ++i;
    }
    std::vector<int> numbers;
    std::string number;
    while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) {
      if (bytes[i] == ';') {
        numbers.push_back(number.empty() ? 0 : std::stoi(number));
        number.clear();
      } else {
        number += bytes[i];
      }
      ++i;
    }
    // The last number has no semicolon after it and is added here, so the list is never empty and
    // numbers[0] exists. A bare "m" sequence gives {0}, which sgr takes as a reset.
    numbers.push_back(number.empty() ? 0 : std::stoi(number));
    if (i >= bytes.size()) {
      faults_.push_back("unfinished sequence");
      return i;
    }
    const char final = bytes[i];
    pendingWrap_ = false;
    if (isPrivate && numbers == std::vector<int>{25} && (final == 'h' || final == 'l')) {
      cursorVisible_ = final == 'h';
    } else if (!isPrivate && final == 'H') {
      // Positions arrive as row then column, counted from 1, and a zero or left-out number counts
      // as 1. "3;10" becomes row 2, column 9; row 99 on a 25-row screen is held at row 24.
      row_ = std::max(1, numbers[0]) - 1;
      column_ = numbers.size() > 1 ? std::max(1, numbers[1]) - 1 : 0;
      row_ = std::min(row_, rows_ - 1);
      column_ = std::min(column_, columns_ - 1);
    } else if (!isPrivate && final == 'J' && numbers == std::vector<int>{2}) {
      for (ModelCell& cell : cells_) {
        // Clearing fills with the current colours, so a background set beforehand covers the whole
        // screen. The cursor stays where it is.
        cell = {" ", foreground_, background_};
      }
    } else if (!isPrivate && final == 'r') {
      row_ = column_ = 0;
    } else if (!isPrivate && final == 'm') {
      sgr(numbers);
    } else {
      faults_.push_back(std::string("unknown sequence ending in ") + final);
    }
    return i + 1;
  }

  void sgr(const std::vector<int>& numbers) {
    for (size_t k = 0; k < numbers.size(); ++k) {
      if (numbers[k] == 0) {
        foreground_.reset();
        background_.reset();
      } else if ((numbers[k] == 38 || numbers[k] == 48) && k + 4 < numbers.size() && numbers[k + 1] == 2) {
        const platform::Rgb8 colour{static_cast<uint8_t>(numbers[k + 2]), static_cast<uint8_t>(numbers[k + 3]),
                                    static_cast<uint8_t>(numbers[k + 4])};
        (numbers[k] == 38 ? foreground_ : background_) = colour;
        // A colour takes five numbers; this skips four and the loop skips the fifth. In {0, 38, 2,
        // 255, 128, 0} the reset comes first, then the foreground becomes (255, 128, 0).
        k += 4;
      } else {
        faults_.push_back("unknown SGR " + std::to_string(numbers[k]));
      }
    }
  }

  int columns_;
  int rows_;
  std::vector<ModelCell> cells_;
  int column_ = 0;
  int row_ = 0;
  bool pendingWrap_ = false;
  bool cursorVisible_ = true;
  int bells_ = 0;
  std::optional<platform::Rgb8> foreground_;
  std::optional<platform::Rgb8> background_;
  std::vector<std::string> faults_;
};

}  // namespace testing_terminal
