#include "frontends/terminal/frame_presenter.h"

#include <algorithm>
#include <string_view>

#include "frontends/terminal/cp437.h"

namespace terminal {

namespace {

bool isBlankGlyph(uint8_t character) { return character == 0x00 || character == ' ' || character == 0xFF; }

void appendNumber(unsigned number, std::string& out) {
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (count > 0) {
    out.push_back(digits[--count]);
  }
}

void appendRgb(const platform::Rgb8& colour, std::string& out) {
  appendNumber(colour.red, out);
  out.push_back(';');
  appendNumber(colour.green, out);
  out.push_back(';');
  appendNumber(colour.blue, out);
}

void appendCursorPosition(int column, int row, std::string& out) {
  out += "\x1b[";
  appendNumber(static_cast<unsigned>(row + 1), out);
  out.push_back(';');
  appendNumber(static_cast<unsigned>(column + 1), out);
  out.push_back('H');
}

}  // namespace

void FramePresenter::begin(std::string& out) const {
  out += "\x1b[0m\x1b[r";
  appendCursorPosition(0, size_.rows - 1, out);
  out.append(size_.rows, '\n');
}

void FramePresenter::resize(TerminalSize size) {
  size_ = size;
  invalidate();
}

void FramePresenter::invalidate() {
  shownValid_ = false;
  tooSmallShown_ = false;
  cursorColumn_ = cursorRow_ = Unknown;
  coloursKnown_ = false;
  cursorVisible_ = Unknown;
}

FramePresenter::ShownCell FramePresenter::shownCell(const platform::Frame& frame, uint8_t column, uint8_t row) {
  const platform::Frame::CellColours colours = frame.cellColours(column, row);
  const uint8_t character = colours.glyphShown ? frame.character(column, row) : ' ';
  // A blank shows only its background, so its foreground never forces a change.
  if (isBlankGlyph(character)) {
    return {' ', colours.background, colours.background};
  }
  return {character, colours.foreground, colours.background};
}

uint8_t FramePresenter::firstShownRow(const platform::Frame& frame) const {
  return size_.rows < ScreenRows && frame.cursorRow >= ScreenRows - 1 ? 1 : 0;
}

uint8_t FramePresenter::shownRows() const { return static_cast<uint8_t>(std::min(size_.rows, ScreenRows)); }

void FramePresenter::moveTo(int column, int row, std::string& out) {
  if (column == cursorColumn_ && row == cursorRow_) {
    return;
  }
  if (row == cursorRow_ && column == 0) {
    out.push_back('\r');
  } else {
    appendCursorPosition(column, row, out);
  }
  cursorColumn_ = column;
  cursorRow_ = row;
}

void FramePresenter::setColours(const ShownCell& cell, std::string& out) {
  // A blank shows no foreground, so its foreground is set only when nothing is known yet.
  const bool foregroundChanges = !coloursKnown_ || (cell.glyph != ' ' && cell.foreground != foreground_);
  const bool backgroundChanges = !coloursKnown_ || cell.background != background_;
  if (!foregroundChanges && !backgroundChanges) {
    return;
  }
  out += "\x1b[";
  if (foregroundChanges) {
    out += "38;2;";
    appendRgb(cell.foreground, out);
    foreground_ = cell.foreground;
  }
  if (backgroundChanges) {
    out += foregroundChanges ? ";48;2;" : "48;2;";
    appendRgb(cell.background, out);
    background_ = cell.background;
  }
  out.push_back('m');
  coloursKnown_ = true;
}

void FramePresenter::showCursor(bool visible, std::string& out) {
  const int wanted = visible ? 1 : 0;
  if (cursorVisible_ == wanted) {
    return;
  }
  out += visible ? "\x1b[?25h" : "\x1b[?25l";
  cursorVisible_ = wanted;
}

void FramePresenter::presentTooSmall(std::string& out) {
  if (tooSmallShown_) {
    return;
  }
  out += "\x1b[0m\x1b[H\x1b[2J";
  std::string lines[3] = {"Quorbel needs a terminal of", "at least ", "Please make it larger."};
  appendNumber(ScreenColumns, lines[1]);
  lines[1] += " x ";
  appendNumber(MinimumRows, lines[1]);
  lines[1] += ". This one is ";
  appendNumber(size_.columns, lines[1]);
  lines[1] += " x ";
  appendNumber(size_.rows, lines[1]);
  lines[1] += ".";
  const size_t width = size_.columns > 1 ? size_.columns - 1u : 0u;
  for (int row = 0; row < 3 && row < size_.rows; ++row) {
    appendCursorPosition(0, row, out);
    out += std::string_view(lines[row]).substr(0, width);
  }
  tooSmallShown_ = true;
  shownValid_ = false;
  coloursKnown_ = false;
  cursorColumn_ = cursorRow_ = Unknown;
  cursorVisible_ = Unknown;
  showCursor(false, out);
}

void FramePresenter::present(const platform::Frame& frame, std::string& out) {
  if (!fits()) {
    presentTooSmall(out);
    return;
  }
  const uint8_t firstRow = firstShownRow(frame);
  if (firstRow != firstRow_) {
    firstRow_ = firstRow;
    shownValid_ = false;
  }
  if (!shownValid_) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    coloursKnown_ = false;
    cursorColumn_ = cursorRow_ = 0;
    tooSmallShown_ = false;
  }
  bool cursorHiddenForDrawing = false;
  for (uint8_t line = 0; line < shownRows(); ++line) {
    const auto row = static_cast<uint8_t>(line + firstRow);
    if (row >= ScreenRows) {
      break;
    }
    for (uint8_t column = 0; column < ScreenColumns; ++column) {
      const ShownCell cell = shownCell(frame, column, row);
      ShownCell& shown = shown_[static_cast<size_t>(line) * ScreenColumns + column];
      if (shownValid_ && cell == shown) {
        continue;
      }
      if (!cursorHiddenForDrawing && cursorVisible_ != 0) {
        // A visible cursor would jump across the screen while the cells are drawn.
        showCursor(false, out);
        cursorHiddenForDrawing = true;
      }
      moveTo(column, line, out);
      setColours(cell, out);
      out += cp437Glyph(cell.glyph);
      shown = cell;
      // After the last column a terminal waits to wrap: where its cursor stands is unclear.
      cursorColumn_ = column + 1 < ScreenColumns ? column + 1 : Unknown;
    }
  }
  shownValid_ = true;
  const bool cursorOnScreen = frame.cursorRow >= firstRow && frame.cursorRow - firstRow < shownRows();
  if (frame.cursorVisible() && cursorOnScreen) {
    moveTo(frame.cursorColumn, frame.cursorRow - firstRow, out);
    showCursor(true, out);
  } else {
    showCursor(false, out);
  }
}

void FramePresenter::release(const platform::Frame& frame, std::string& out) {
  out += "\x1b[0m";
  coloursKnown_ = false;
  if (fits()) {
    const uint8_t firstRow = firstShownRow(frame);
    const int row = std::max(0, frame.cursorRow - firstRow);
    cursorColumn_ = cursorRow_ = Unknown;
    moveTo(frame.cursorColumn, std::min(row, shownRows() - 1), out);
  } else {
    appendCursorPosition(0, std::min<int>(3, size_.rows - 1), out);
  }
  cursorVisible_ = Unknown;
  showCursor(true, out);
}

void FramePresenter::suspend(std::string& out) {
  out += "\x1b[0m";
  appendCursorPosition(0, std::min<int>(ScreenRows, size_.rows) - 1, out);
  out += "\x1b[?25h";
  invalidate();
}

}  // namespace terminal
