// SPDX-License-Identifier: GPL-2.0-or-later
// A tiny terminal for tests: it understands exactly the sequences the terminal front end
// may send (cursor position, colours in 24-bit, 256 and 16-colour SGR, reset, clear, cursor
// visibility, scroll margins, line insert and delete, character erase, palette slots set
// and reset in xterm's and the Linux console's forms, CR, LF, BEL, CAN, ASCII as G0, the
// start-up queries) and records anything else as a fault, so a stray control byte cannot
// hide. Indexed colours are looked up in its palette when a cell is read, as a
// terminal repaints them when a slot changes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charsets/utf8.h"
#include "platform/emulated/frame.h"

namespace testing_terminal {

struct ModelCell {
  std::string glyph = " ";
  std::optional<platform::Rgb8> foreground;  // none: the terminal's own default
  std::optional<platform::Rgb8> background;
  friend bool operator==(const ModelCell&, const ModelCell&) = default;
};

// The model's own 16 colours before any palette command: the VGA's text colours in SGR
// order, so that a correct 16-colour picture shows exactly the VGA's colours.
inline constexpr std::array<platform::Rgb8, 16> ModelDefaultSlots{{
    {0x00, 0x00, 0x00},
    {0xAA, 0x00, 0x00},
    {0x00, 0xAA, 0x00},
    {0xAA, 0x55, 0x00},
    {0x00, 0x00, 0xAA},
    {0xAA, 0x00, 0xAA},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0xFF, 0x55, 0x55},
    {0x55, 0xFF, 0x55},
    {0xFF, 0xFF, 0x55},
    {0x55, 0x55, 0xFF},
    {0xFF, 0x55, 0xFF},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF},
}};

class ScreenModel {
 public:
  // `backgroundColourErase`: erased and inserted cells take the current background, as
  // terminals with terminfo's "bce" do; otherwise they take the default colours.
  // `brightSetsBold`: SGR in the Linux console's manner, where 90-97 set bold as well, bold
  // makes 30-37 bright until SGR 22 or 0, and 100-107 are 40-47.
  ScreenModel(int columns, int rows, bool backgroundColourErase = false, bool brightSetsBold = false)
      : columns_(columns),
        rows_(rows),
        backgroundColourErase_(backgroundColourErase),
        brightSetsBold_(brightSetsBold),
        cells_(static_cast<size_t>(columns * rows)),
        marginBottom_(rows - 1) {
    resetPalette();
  }

  // Bytes may come in pieces, as from a link: a sequence or character cut off at the end
  // waits for the rest.
  void feed(std::string_view piece) {
    pending_ += piece;
    const std::string bytes = std::move(pending_);
    pending_.clear();
    size_t i = 0;
    while (i < bytes.size()) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == Cancel) {
        ++i;  // nothing in progress to end
      } else if (const size_t cancel = cancelled(bytes, i); cancel != std::string::npos) {
        i = cancel + 1;
      } else if (byte == 0x1b) {
        const size_t end = completeEscapeEnd(bytes, i);
        if (end == std::string::npos) {
          pending_ = bytes.substr(i);
          return;
        }
        i = escape(std::string_view(bytes).substr(0, end), i);
      } else if (byte == '\r') {
        column_ = 0;
        pendingWrap_ = false;
        ++i;
      } else if (byte == '\n') {
        lineFeed();
        ++i;
      } else if (byte == '\a') {
        ++bells_;
        ++i;
      } else if (byte < 0x20 || byte == 0x7f) {
        faults_.emplace_back("control byte " + std::to_string(byte));
        ++i;
      } else {
        const size_t length = utf8::sequenceLength(byte);
        if (i + length > bytes.size()) {
          pending_ = bytes.substr(i);
          return;
        }
        put(bytes.substr(i, length));
        i += length;
      }
    }
  }
  // Bytes of a sequence or character still waiting for their end.
  bool pending() const { return !pending_.empty(); }

  // A cell as it shows now: indexed colours through the current palette.
  ModelCell cell(int column, int row) const {
    const RawCell& raw = cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)];
    return {raw.glyph, resolve(raw.foreground), resolve(raw.background)};
  }
  std::string rowText(int row) const {
    std::string text;
    for (int column = 0; column < columns_; ++column) {
      text += cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)].glyph;
    }
    return text;
  }
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int cursorColumn() const { return column_; }
  int cursorRow() const { return row_; }
  bool cursorVisible() const { return cursorVisible_; }
  int bells() const { return bells_; }
  const std::vector<std::string>& faults() const { return faults_; }
  // Whether any palette slot differs from the model's own colours.
  platform::Rgb8 slot(size_t index) const { return palette_[index]; }
  // Whether a slot of the 16 holds another colour than the terminal's own.
  bool paletteChanged() const {
    for (size_t slot = 0; slot < ModelDefaultSlots.size(); ++slot) {
      if (!(palette_[slot] == ModelDefaultSlots[slot])) {
        return true;
      }
    }
    return false;
  }
  // Slots set by palette commands so far, counting each slot of each command.
  int slotsSet() const { return slotsSet_; }

 private:
  struct Ink {
    enum class Kind { Default, Rgb, Indexed } kind = Kind::Default;
    platform::Rgb8 rgb{};
    int index = 0;
  };
  struct RawCell {
    std::string glyph = " ";
    Ink foreground;
    Ink background;
  };

  std::optional<platform::Rgb8> resolve(const Ink& ink) const {
    switch (ink.kind) {
      case Ink::Kind::Rgb:
        return ink.rgb;
      case Ink::Kind::Indexed:
        return palette_[static_cast<size_t>(ink.index)];
      case Ink::Kind::Default:
        break;
    }
    return std::nullopt;
  }

  void resetPalette() {
    static constexpr std::array<uint8_t, 6> Levels{0, 95, 135, 175, 215, 255};
    for (size_t slot = 0; slot < 16; ++slot) {
      palette_[slot] = ModelDefaultSlots[slot];
    }
    for (size_t index = 16; index < 232; ++index) {
      const size_t cube = index - 16;
      palette_[index] = {Levels[cube / 36], Levels[cube / 6 % 6], Levels[cube % 6]};
    }
    for (size_t index = 232; index < 256; ++index) {
      const auto grey = static_cast<uint8_t>(8 + 10 * (index - 232));
      palette_[index] = {grey, grey, grey};
    }
  }

  RawCell blank() const {
    RawCell cell;
    if (backgroundColourErase_) {
      cell.background = background_;
    }
    return cell;
  }
  RawCell& at(int column, int row) {
    return cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)];
  }

  void put(std::string glyph) {
    if (pendingWrap_) {
      column_ = 0;
      lineFeed();
      pendingWrap_ = false;
    }
    Ink foreground = foreground_;
    if (bold_ && foreground.kind == Ink::Kind::Indexed && foreground.index < 8) {
      foreground.index += 8;
    }
    at(column_, row_) = {std::move(glyph), foreground, background_};
    if (column_ + 1 < columns_) {
      ++column_;
    } else {
      pendingWrap_ = true;
    }
  }

  void lineFeed() {
    if (row_ == marginBottom_) {
      deleteLinesAt(marginTop_, 1);
    } else if (row_ + 1 < rows_) {
      ++row_;
    }
  }

  // Lines from `row` to the bottom margin move up by `count`; blank lines come in below.
  void deleteLinesAt(int row, int count) {
    for (int target = row; target <= marginBottom_; ++target) {
      for (int column = 0; column < columns_; ++column) {
        at(column, target) = target + count <= marginBottom_ ? at(column, target + count) : blank();
      }
    }
  }
  void insertLinesAt(int row, int count) {
    for (int target = marginBottom_; target >= row; --target) {
      for (int column = 0; column < columns_; ++column) {
        at(column, target) = target - count >= row ? at(column, target - count) : blank();
      }
    }
  }

  // Where the escape sequence at `start` ends, or npos when its end has not come yet.
  // CAN ends a sequence or character in progress unseen, as DEC's parser does
  // (vt100.net/emu/dec_ansi_parser: from any state to ground).
  static constexpr unsigned char Cancel = 0x18;
  // Where a CAN cuts short the sequence or character that begins at `start`; npos if none.
  static size_t cancelled(std::string_view bytes, size_t start) {
    const auto byte = static_cast<unsigned char>(bytes[start]);
    // An escape reaches at least its next byte, whatever that is.
    const size_t end =
        byte == 0x1b ? std::max(completeEscapeEnd(bytes, start), start + 2) : start + utf8::sequenceLength(byte);
    if (end == std::string::npos) {
      return bytes.find(static_cast<char>(Cancel), start + 1);
    }
    return bytes.substr(0, std::min(end, bytes.size())).find(static_cast<char>(Cancel), start + 1);
  }
  static size_t completeEscapeEnd(std::string_view bytes, size_t start) {
    if (start + 1 >= bytes.size()) {
      return std::string::npos;
    }
    if (bytes[start + 1] == '[') {
      for (size_t i = start + 2; i < bytes.size(); ++i) {
        if (bytes[i] >= 0x40 && bytes[i] <= 0x7E) {
          return i + 1;
        }
      }
      return std::string::npos;
    }
    if (bytes[start + 1] == ']') {
      if (start + 2 < bytes.size() && bytes[start + 2] == 'R') {
        return start + 3;
      }
      if (start + 2 < bytes.size() && bytes[start + 2] == 'P') {
        return start + 10 <= bytes.size() ? start + 10 : std::string::npos;
      }
      const size_t end = bytes.find("\x1b\\", start + 2);
      return end == std::string::npos ? end : end + 2;
    }
    if (bytes[start + 1] == '(') {
      return start + 3 <= bytes.size() ? start + 3 : std::string::npos;
    }
    return start + 1;
  }

  size_t escape(std::string_view bytes, size_t start) {
    if (start + 1 < bytes.size() && bytes[start + 1] == '[') {
      return controlSequence(bytes, start + 2);
    }
    if (start + 1 < bytes.size() && bytes[start + 1] == ']') {
      return operatingSystemCommand(bytes, start + 2);
    }
    if (start + 2 < bytes.size() && bytes[start + 1] == '(' && bytes[start + 2] == 'B') {
      return start + 3;  // ASCII as G0, as it always is here
    }
    faults_.emplace_back("escape without [ or ]");
    return start + 1;
  }

  static int hexValue(char digit) {
    if (digit >= '0' && digit <= '9') {
      return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
      return digit - 'a' + 10;
    }
    return -1;  // the forms we send use lower case only
  }
  // Two lower-case hex digits at `at`, or -1.
  static int hexByte(std::string_view text, size_t at) {
    if (at + 2 > text.size()) {
      return -1;
    }
    const int high = hexValue(text[at]);
    const int low = hexValue(text[at + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
  }

  size_t operatingSystemCommand(std::string_view bytes, size_t i) {
    if (i < bytes.size() && bytes[i] == 'R') {  // the Linux console: every slot back
      resetPalette();
      return i + 1;
    }
    if (i < bytes.size() && bytes[i] == 'P') {  // the Linux console: P n rr gg bb
      const int slot = i + 1 < bytes.size() ? hexValue(bytes[i + 1]) : -1;
      const int red = hexByte(bytes, i + 2);
      const int green = hexByte(bytes, i + 4);
      const int blue = hexByte(bytes, i + 6);
      if (slot < 0 || red < 0 || green < 0 || blue < 0) {
        faults_.emplace_back("malformed ESC ] P");
        return i + 1;
      }
      setSlot(slot, {static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)});
      return i + 8;
    }
    const size_t end = bytes.find("\x1b\\", i);
    if (end == std::string_view::npos) {
      faults_.emplace_back("unfinished OSC");
      return bytes.size();
    }
    const std::string_view body = bytes.substr(i, end - i);
    if (body == "104") {
      resetPalette();
    } else if (body.substr(0, 4) == "104;") {
      const int slot = std::stoi(std::string(body.substr(4)));
      if (slot < 0 || slot >= static_cast<int>(ModelDefaultSlots.size())) {
        faults_.emplace_back("slot reset out of range");
      } else {
        palette_[static_cast<size_t>(slot)] = ModelDefaultSlots[static_cast<size_t>(slot)];
      }
    } else if (body.substr(0, 2) == "4;") {
      paletteCommand(body.substr(2));
    } else {
      faults_.emplace_back("unknown OSC " + std::string(body));
    }
    return end + 2;
  }

  // slot;rgb:R/G/B;slot;rgb:... with 2 or 4 hex digits a channel, or slot;? (a query).
  void paletteCommand(std::string_view pairs) {
    const auto field = [&pairs] {
      const size_t end = pairs.find(';');
      const std::string_view text = pairs.substr(0, end);
      pairs.remove_prefix(end == std::string_view::npos ? pairs.size() : end + 1);
      return text;
    };
    while (!pairs.empty()) {
      const std::string_view slotText = field();
      const std::string_view colour = field();
      const int slot = slotText.empty() ? -1 : std::stoi(std::string(slotText));
      if (colour == "?") {  // answered by real terminals only
        continue;
      }
      const std::optional<platform::Rgb8> rgb = parseColour(colour);
      if (!rgb || slot < 0 || slot > 255) {
        faults_.emplace_back("malformed OSC 4 colour " + std::string(slotText) + ";" + std::string(colour));
        return;
      }
      setSlot(slot, *rgb);
    }
  }

  // rgb:RR/GG/BB or rgb:RRRR/GGGG/BBBB, the high byte of each channel.
  static std::optional<platform::Rgb8> parseColour(std::string_view text) {
    const size_t digits = text.size() == 12 ? 2 : text.size() == 18 ? 4 : 0;
    if (digits == 0 || text.substr(0, 4) != "rgb:" || text[4 + digits] != '/' || text[5 + 2 * digits] != '/') {
      return std::nullopt;
    }
    const int red = hexByte(text, 4);
    const int green = hexByte(text, 5 + digits);
    const int blue = hexByte(text, 6 + 2 * digits);
    if (red < 0 || green < 0 || blue < 0) {
      return std::nullopt;
    }
    return platform::Rgb8{static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)};
  }

  void setSlot(int slot, const platform::Rgb8& colour) {
    palette_[static_cast<size_t>(slot)] = colour;
    ++slotsSet_;
  }

  size_t controlSequence(std::string_view bytes, size_t i) {
    if (const size_t end = query(bytes, i); end != 0) {
      return end;
    }
    const bool isPrivate = i < bytes.size() && bytes[i] == '?';
    if (isPrivate) {
      ++i;
    }
    std::vector<int> numbers;
    std::string number;
    bool anyNumber = false;
    while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) {
      anyNumber = true;
      if (bytes[i] == ';') {
        numbers.push_back(number.empty() ? 0 : std::stoi(number));
        number.clear();
      } else {
        number += bytes[i];
      }
      ++i;
    }
    numbers.push_back(number.empty() ? 0 : std::stoi(number));
    if (i >= bytes.size()) {
      faults_.emplace_back("unfinished sequence");
      return i;
    }
    const char final = bytes[i];
    pendingWrap_ = false;
    const int count = std::max(1, numbers[0]);
    if (isPrivate && numbers == std::vector<int>{25} && (final == 'h' || final == 'l')) {
      cursorVisible_ = final == 'h';
    } else if (isPrivate && numbers == std::vector<int>{2026} && (final == 'h' || final == 'l')) {
      // A synchronized update: a real terminal holds its drawing until the end.
    } else if (isPrivate) {
      faults_.push_back(std::string("unknown private mode ending in ") + final);
    } else if (final == 'H') {
      row_ = std::min(std::max(1, numbers[0]) - 1, rows_ - 1);
      column_ = numbers.size() > 1 ? std::min(std::max(1, numbers[1]) - 1, columns_ - 1) : 0;
    } else if (final == 'C') {
      column_ = std::min(column_ + count, columns_ - 1);
    } else if (final == 'J' && numbers == std::vector<int>{2}) {
      std::fill(cells_.begin(), cells_.end(), blank());
    } else if (final == 'J' && !anyNumber) {
      std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(row_) * columns_ + column_, cells_.end(), blank());
    } else if (final == 'r') {
      marginTop_ = anyNumber ? std::max(1, numbers[0]) - 1 : 0;
      marginBottom_ = anyNumber && numbers.size() > 1 && numbers[1] > 0 ? numbers[1] - 1 : rows_ - 1;
      if (marginTop_ >= marginBottom_ || marginBottom_ >= rows_) {
        faults_.emplace_back("bad scroll margins");
        marginTop_ = 0;
        marginBottom_ = rows_ - 1;
      }
      row_ = column_ = 0;
    } else if (final == 'M' || final == 'L') {
      if (row_ < marginTop_ || row_ > marginBottom_) {
        faults_.emplace_back("line insert or delete outside the margins");
      } else if (final == 'M') {
        deleteLinesAt(row_, count);
      } else {
        insertLinesAt(row_, count);
      }
      column_ = 0;
    } else if (final == 'X') {
      for (int column = column_; column < std::min(columns_, column_ + count); ++column) {
        at(column, row_) = blank();
      }
    } else if (final == 'm') {
      sgr(numbers);
    } else {
      faults_.push_back(std::string("unknown sequence ending in ") + final);
    }
    return i + 1;
  }

  // The start-up queries (DA1, XTVERSION, DECRQM), which change nothing on the screen: the
  // index after the one at `i`, or 0 when `i` begins none of them.
  static size_t query(std::string_view bytes, size_t i) {
    for (const std::string_view asked : {"c", ">0q", "?2026$p", "?25$p", "6n"}) {
      if (bytes.substr(i, asked.size()) == asked) {
        return i + asked.size();
      }
    }
    return 0;
  }

  void sgr(const std::vector<int>& numbers) {
    for (size_t k = 0; k < numbers.size(); ++k) {
      const int code = numbers[k];
      if (code == 0) {
        foreground_ = {};
        background_ = {};
        bold_ = false;
      } else if (brightSetsBold_ && (code == 1 || code == 22)) {
        bold_ = code == 1;
      } else if (brightSetsBold_ && code >= 90 && code <= 97) {
        foreground_ = {Ink::Kind::Indexed, {}, code - 90};
        bold_ = true;
      } else if (brightSetsBold_ && code >= 100 && code <= 107) {
        background_ = {Ink::Kind::Indexed, {}, code - 100};
      } else if ((code == 38 || code == 48) && k + 4 < numbers.size() && numbers[k + 1] == 2) {
        const platform::Rgb8 colour{static_cast<uint8_t>(numbers[k + 2]), static_cast<uint8_t>(numbers[k + 3]),
                                    static_cast<uint8_t>(numbers[k + 4])};
        (code == 38 ? foreground_ : background_) = {Ink::Kind::Rgb, colour, 0};
        k += 4;
      } else if ((code == 38 || code == 48) && k + 2 < numbers.size() && numbers[k + 1] == 5) {
        (code == 38 ? foreground_ : background_) = {Ink::Kind::Indexed, {}, numbers[k + 2]};
        k += 2;
      } else if (code >= 30 && code <= 37) {
        foreground_ = {Ink::Kind::Indexed, {}, code - 30};
      } else if (code >= 90 && code <= 97) {
        foreground_ = {Ink::Kind::Indexed, {}, code - 90 + 8};
      } else if (code >= 40 && code <= 47) {
        background_ = {Ink::Kind::Indexed, {}, code - 40};
      } else if (code >= 100 && code <= 107) {
        background_ = {Ink::Kind::Indexed, {}, code - 100 + 8};
      } else {
        // Bold and dim among them: terminals differ on what they do to a colour.
        faults_.emplace_back("unknown SGR " + std::to_string(code));
      }
    }
  }

  int columns_;
  int rows_;
  bool backgroundColourErase_;
  bool brightSetsBold_;
  bool bold_ = false;
  std::vector<RawCell> cells_;
  std::array<platform::Rgb8, 256> palette_{};
  int slotsSet_ = 0;
  int marginTop_ = 0;
  int marginBottom_;
  int column_ = 0;
  int row_ = 0;
  bool pendingWrap_ = false;
  bool cursorVisible_ = true;
  int bells_ = 0;
  Ink foreground_;
  Ink background_;
  std::vector<std::string> faults_;
  std::string pending_;
};

// What a person sees of a cell: a blank shows no foreground.
inline ModelCell visible(ModelCell cell) {
  if (cell.glyph == " ") {
    cell.foreground.reset();
  }
  return cell;
}

inline std::string describe(const ModelCell& cell) {
  const auto colour = [](const std::optional<platform::Rgb8>& rgb) {
    return rgb ? std::to_string(rgb->red) + "," + std::to_string(rgb->green) + "," + std::to_string(rgb->blue)
               : std::string("default");
  };
  return "'" + cell.glyph + "' on " + colour(cell.background) + " in " + colour(cell.foreground);
}

// Where two screens first differ, or empty when they are the same.
inline std::string firstDifference(const ScreenModel& a, const ScreenModel& b) {
  for (int row = 0; row < a.rows(); ++row) {
    for (int column = 0; column < a.columns(); ++column) {
      const ModelCell shown = visible(a.cell(column, row));
      const ModelCell wanted = visible(b.cell(column, row));
      if (shown != wanted) {
        return "column " + std::to_string(column + 1) + " row " + std::to_string(row + 1) + ": " + describe(shown) +
               " instead of " + describe(wanted);
      }
    }
  }
  return "";
}
inline bool sameScreen(const ScreenModel& a, const ScreenModel& b) { return firstDifference(a, b).empty(); }

}  // namespace testing_terminal
