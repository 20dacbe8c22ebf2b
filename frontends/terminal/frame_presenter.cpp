#include "frontends/terminal/frame_presenter.h"

#include <algorithm>
#include <string_view>

#include "frontends/cp437/cp437.h"
#include "frontends/terminal/escape_sequences.h"

namespace terminal {

namespace {

bool isBlankGlyph(uint8_t character) { return character == 0x00 || character == ' ' || character == 0xFF; }

}  // namespace

void FramePresenter::begin(std::string& out) const {
  escape::resetAttributes(out);
  escape::resetScrollMargins(out);
  escape::cursorPosition(0, size_.rows - 1, out);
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
  cursorVisible_.reset();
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
    escape::cursorPosition(column, row, out);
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
  escape::Sgr sgr(out);
  if (foregroundChanges) {
    sgr.foregroundRgb(cell.foreground);
    foreground_ = cell.foreground;
  }
  if (backgroundChanges) {
    sgr.backgroundRgb(cell.background);
    background_ = cell.background;
  }
  coloursKnown_ = true;
}

void FramePresenter::showCursor(bool visible, std::string& out) {
  if (cursorVisible_ == visible) {
    return;
  }
  escape::cursorVisible(visible, out);
  cursorVisible_ = visible;
}

void FramePresenter::presentTooSmall(std::string& out) {
  if (tooSmallShown_) {
    return;
  }
  escape::resetAndClear(out);
  std::string lines[3] = {"Quorbel needs a terminal of", "at least ", "Please make it larger."};
  escape::appendNumber(ScreenColumns, lines[1]);
  lines[1] += " x ";
  escape::appendNumber(MinimumRows, lines[1]);
  lines[1] += ". This one is ";
  escape::appendNumber(size_.columns, lines[1]);
  lines[1] += " x ";
  escape::appendNumber(size_.rows, lines[1]);
  lines[1] += ".";
  const size_t width = size_.columns > 1 ? size_.columns - 1u : 0u;
  for (int row = 0; row < 3 && row < size_.rows; ++row) {
    escape::cursorPosition(0, row, out);
    out += std::string_view(lines[row]).substr(0, width);
  }
  invalidate();
  tooSmallShown_ = true;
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
    escape::resetAndClear(out);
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
      if (!cursorHiddenForDrawing && cursorVisible_ != false) {
        // A visible cursor would jump across the screen while the cells are drawn.
        showCursor(false, out);
        cursorHiddenForDrawing = true;
      }
      moveTo(column, line, out);
      setColours(cell, out);
      out += cp437::glyph(cell.glyph);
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
  escape::resetAttributes(out);
  coloursKnown_ = false;
  if (fits()) {
    const uint8_t firstRow = firstShownRow(frame);
    const int row = std::max(0, frame.cursorRow - firstRow);
    cursorColumn_ = cursorRow_ = Unknown;
    moveTo(frame.cursorColumn, std::min(row, shownRows() - 1), out);
  } else {
    escape::cursorPosition(0, std::min<int>(3, size_.rows - 1), out);
  }
  cursorVisible_.reset();
  showCursor(true, out);
}

void FramePresenter::suspend(std::string& out) {
  escape::resetAttributes(out);
  escape::cursorPosition(0, std::min<int>(ScreenRows, size_.rows) - 1, out);
  escape::cursorVisible(true, out);
  invalidate();
}

}  // namespace terminal
