// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/render/asciicast.h"

#include <array>
#include <cstdio>
#include <optional>

#include "charsets/cp437.h"
#include "platform/text_mode.h"

namespace render {

namespace {

namespace scan = platform::scan;

// A cell as a terminal shows it: its glyph, or a blank where it shows none at this moment.
struct Cell {
  uint8_t character;
  platform::Rgb8 foreground;
  platform::Rgb8 background;
  // Decides whether a cell is sent again, so a change of colour counts even where the glyph stays
  // the same.
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Colours are taken as final RGB values and a hidden glyph as a blank, so palette changes and
// blink phases show up as changed cells without any handling of their own.
Cell cellOf(const platform::Frame& frame, uint8_t column, uint8_t row) {
  const platform::Frame::CellColours colours = frame.cellColours(column, row);
  const uint8_t character = colours.glyphShown ? frame.character(column, row) : ' ';
  return {character, colours.foreground, colours.background};
}

void appendNumber(unsigned value, std::string& out) { out += std::to_string(value); }

// Sets both colours in one sequence: white on black gives ESC[38;2;255;255;255;48;2;0;0;0m.
void appendColours(const Cell& cell, std::string& out) {
  out += "\x1b[38;2;";
  for (const uint8_t channel : {cell.foreground.red, cell.foreground.green, cell.foreground.blue}) {
    appendNumber(channel, out);
    out += ';';
  }
  out += "48;2";
  for (const uint8_t channel : {cell.background.red, cell.background.green, cell.background.blue}) {
    out += ';';
    appendNumber(channel, out);
  }
  out += 'm';
}

// Draws what changed from `shown` to `frame`, every cell when nothing is shown yet.
class CastScreen {
 public:
  // The result continues from what earlier calls left on the terminal, so the pieces must be
  // played in the order they were drawn. It is empty when no cell changed.
  std::string draw(const platform::Frame& frame) {
    std::string out;
    for (uint8_t row = 0; row < platform::TextRows; ++row) {
      for (uint8_t column = 0; column < platform::TextColumns; ++column) {
        const Cell cell = cellOf(frame, column, row);
        std::optional<Cell>& shown = shown_[static_cast<size_t>(row) * platform::TextColumns + column];
        // An empty entry equals no cell, which is what makes the first call draw the whole screen.
        if (shown == cell) {
          continue;
        }
        // Writing a glyph moves the terminal's cursor on by itself, so a run of neighbours needs
        // one move: changes at row 2, columns 5 and 6, send ESC[3;6H once, as terminals count from
        // 1.
        if (row != cursorRow_ || column != cursorColumn_) {
          out += "\x1b[";
          appendNumber(row + 1u, out);
          out += ';';
          appendNumber(column + 1u, out);
          out += 'H';
        }
        if (!pen_ || pen_->foreground != cell.foreground || pen_->background != cell.background) {
          appendColours(cell, out);
          pen_ = cell;
        }
        out += cp437::glyph(cell.character);
        shown = cell;
        cursorRow_ = row;
        // After the last column a terminal waits to wrap: the next cell is reached by a move.
        cursorColumn_ = column + 1 < platform::TextColumns ? column + 1 : -1;
      }
    }
    return out;
  }

  // Plain colours, and the cursor shown where the machine's stands.
  std::string release(const platform::Frame& frame) {
    // Leaves pen_ and the cursor fields as they were although the terminal's state changes, so
    // nothing may be drawn after it.
    std::string out = "\x1b[0m\x1b[";
    appendNumber(frame.cursorRow + 1u, out);
    out += ';';
    appendNumber(frame.cursorColumn + 1u, out);
    out += "H\x1b[?25h";
    return out;
  }

 private:
  std::array<std::optional<Cell>, platform::TextCells> shown_{};
  // The last cell whose colours were sent; only its colours matter, and while it is empty the next
  // cell drawn sends its own.
  std::optional<Cell> pen_;
  // Where the terminal's cursor stands after the output so far. No row or column equals -1, so it
  // forces a move before the next glyph.
  int cursorRow_ = -1;
  int cursorColumn_ = -1;
};

// asciicast v2 times are seconds; the machine's microseconds are kept whole.
std::string seconds(uint64_t micros) {
  // The fraction is padded to six digits, or 2000042 would read as 2.42 instead of 2.000042. The
  // largest 64-bit time takes 21 characters and the terminator.
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%llu.%06llu", static_cast<unsigned long long>(micros / 1'000'000),
                static_cast<unsigned long long>(micros % 1'000'000));
  return text.data();
}

// One event is one line holding a JSON array, such as [1.500000, "o", "text"]. `type` goes in
// unescaped.
void appendEvent(uint64_t micros, char type, std::string_view data, std::string& out) {
  out += '[';
  out += seconds(micros);
  out += ", \"";
  out += type;
  out += "\", ";
  out += jsonString(data);
  out += "]\n";
}

}  // namespace

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (const char character : text) {
    // Taken as unsigned, the bytes of UTF-8 sequences are 0x80 and up; as a negative char they
    // would pass for control characters below 0x20.
    const auto byte = static_cast<unsigned char>(character);
    if (character == '"' || character == '\\') {
      out += '\\';
      out += character;
    } else if (byte < 0x20 || byte == 0x7F) {
      std::array<char, 8> escaped{};
      std::snprintf(escaped.data(), escaped.size(), "\\u%04x", byte);
      out += escaped.data();
    } else {
      out += character;
    }
  }
  return out + "\"";
}

std::string terminalInputFor(const platform::KeyStroke& key) {
  // Any other code is the character itself; only extended keys are told apart by their scan code.
  if (key.code != platform::ExtendedKeyCode) {
    std::string character;
    character.push_back(static_cast<char>(key.code));
    return character;
  }
  struct Sequence {
    uint8_t scanCode;
    std::string_view bytes;
  };
  // F2 to F10 are counted up from F1, which relies on their scan codes being consecutive. The
  // numbers in the sequences skip 16 and 22, as xterm's do.
  constexpr std::array Sequences{
      Sequence{scan::Up, "\x1b[A"},       Sequence{scan::Down, "\x1b[B"},     Sequence{scan::Right, "\x1b[C"},
      Sequence{scan::Left, "\x1b[D"},     Sequence{scan::Home, "\x1b[H"},     Sequence{scan::End, "\x1b[F"},
      Sequence{scan::Ins, "\x1b[2~"},     Sequence{scan::Del, "\x1b[3~"},     Sequence{scan::PgUp, "\x1b[5~"},
      Sequence{scan::PgDn, "\x1b[6~"},    Sequence{scan::F1, "\x1bOP"},       Sequence{scan::F1 + 1, "\x1bOQ"},
      Sequence{scan::F1 + 2, "\x1bOR"},   Sequence{scan::F1 + 3, "\x1bOS"},   Sequence{scan::F1 + 4, "\x1b[15~"},
      Sequence{scan::F1 + 5, "\x1b[17~"}, Sequence{scan::F1 + 6, "\x1b[18~"}, Sequence{scan::F1 + 7, "\x1b[19~"},
      Sequence{scan::F1 + 8, "\x1b[20~"}, Sequence{scan::F1 + 9, "\x1b[21~"}, Sequence{scan::F11, "\x1b[23~"},
      Sequence{scan::F12, "\x1b[24~"},
  };
  for (const Sequence& sequence : Sequences) {
    if (sequence.scanCode == key.scanCode) {
      return std::string(sequence.bytes);
    }
  }
  return {};
}

std::string asciicastOf(const ShowMovie& movie) {
  std::string out = R"({"version": 2, "width": )";
  out += std::to_string(platform::TextColumns);
  out += R"(, "height": )";
  out += std::to_string(platform::TextRows);
  out += R"(, "env": {"TERM": "xterm-256color"}})";
  out += '\n';
  CastScreen screen;
  size_t press = 0;
  // Writes the key presses not yet written up to `micros`, inclusive. `press` only moves forward,
  // so the presses must be in order of time.
  const auto pressesUpTo = [&](uint64_t micros) {
    for (; press < movie.presses.size() && movie.presses[press].micros <= micros; ++press) {
      const std::string input = terminalInputFor(movie.presses[press].key);
      if (!input.empty()) {
        appendEvent(movie.presses[press].micros, 'i', input, out);
      }
    }
  };
  bool first = true;
  for (const MovieFrame& frame : movie.frames) {
    // Keys go first, so that a press at the same microsecond as a frame stands before the output
    // it may have caused.
    pressesUpTo(frame.micros);
    std::string drawn = screen.draw(frame.frame);
    if (first) {
      // The cursor is the machine's: shown again at its place once the show has ended.
      drawn.insert(0, "\x1b[?25l\x1b[0m\x1b[H\x1b[2J");
      first = false;
    }
    // A refresh that changed nothing leaves no event.
    if (!drawn.empty()) {
      appendEvent(frame.micros, 'o', drawn, out);
    }
  }
  // Presses after the last frame still belong in the recording, ahead of the closing output.
  pressesUpTo(movie.endMicros);
  // release() reads nothing that draw() changes, so it does not matter which of the two operands
  // is evaluated first.
  appendEvent(movie.endMicros, 'o', screen.draw(movie.finalScreen) + screen.release(movie.finalScreen), out);
  return out;
}

}  // namespace render
