// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/terminal/frame_presenter.h"

#include <algorithm>
#include <string_view>

#include "charsets/cp437.h"
#include "frontends/terminal/colour_mapping.h"
#include "frontends/terminal/escape_sequences.h"

namespace terminal {

namespace {

uint32_t packRgb(const platform::Rgb8& colour) {
  return static_cast<uint32_t>(colour.red) << 16 | static_cast<uint32_t>(colour.green) << 8 | colour.blue;
}
platform::Rgb8 unpackRgb(uint32_t packed) {
  return {static_cast<uint8_t>(packed >> 16), static_cast<uint8_t>(packed >> 8), static_cast<uint8_t>(packed)};
}

// Below this many blanks an erase and the cursor move after it cost more than spaces.
constexpr int ShortestErase = 8;
// A scroll costs about 20 bytes and a row rewritten afterwards: worth it from two rows on.
constexpr int ShortestScroll = 2;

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
  paletteValid_ = false;
}

FramePresenter::Inks FramePresenter::inksFor(const platform::Frame& frame) const {
  Inks inks{};
  for (uint8_t colour = 0; colour < PaletteSlots; ++colour) {
    const platform::Rgb8 rgb = frame.colourRgb(colour);
    if (paletteInUse_) {
      inks[colour] = sgrSlotForVgaColour(colour);
      continue;
    }
    switch (capabilities_.depth) {
      case ColourDepth::TrueColour:
        inks[colour] = packRgb(rgb);
        break;
      case ColourDepth::Indexed256:
        inks[colour] = nearestXterm256(rgb);
        break;
      case ColourDepth::Indexed16:
        inks[colour] = nearestSgrSlot(rgb);
        break;
      case ColourDepth::None:
        inks[colour] = 0;
        break;
    }
  }
  return inks;
}

FramePresenter::ShownCell FramePresenter::shownCell(const platform::Frame& frame, const Inks& inks, uint8_t column,
                                                    uint8_t row, bool blinkOn) const {
  const uint8_t attribute = frame.attribute(column, row);
  const bool glyphShown = !platform::attributeBlinks(attribute) || blinkOn;
  const uint8_t character = glyphShown ? frame.character(column, row) : ' ';
  const InkCode background = inks[platform::attributeBackground(attribute)];
  // A blank shows only its background, so its foreground never forces a change.
  if (cp437::showsBlank(character)) {
    return {' ', background, background};
  }
  const InkCode foreground = inks[platform::attributeForeground(attribute)];
  // Without UTF-8 there is no full block to send, but a blank in its colour shows the same
  // (not on the Linux console, whose backgrounds have no bright colours: console_codes(4)).
  if (character == cp437::FullBlock && !capabilities_.utf8 && cellDepth() != ColourDepth::None &&
      !capabilities_.brightSetsBold) {
    return {' ', foreground, foreground};
  }
  return {character, foreground, background};
}

bool FramePresenter::blinkShows(const platform::Frame& frame) const {
  const Inks inks = inksFor(frame);
  const uint8_t firstRow = firstShownRow(frame);
  for (uint8_t line = 0; line < shownRows() && line + firstRow < ScreenRows; ++line) {
    const auto row = static_cast<uint8_t>(line + firstRow);
    for (uint8_t column = 0; column < ScreenColumns; ++column) {
      if (platform::attributeBlinks(frame.attribute(column, row)) &&
          shownCell(frame, inks, column, row, true) != shownCell(frame, inks, column, row, false)) {
        return true;
      }
    }
  }
  return false;
}

bool FramePresenter::wouldChange(const platform::Frame& frame) const {
  // What draw() would find to send, in its order, without sending it.
  if (!fits()) {
    return !tooSmallShown_;
  }
  const uint8_t firstRow = firstShownRow(frame);
  if (firstRow != firstRow_ || !shownValid_) {
    return true;
  }
  if (paletteInUse_) {
    for (uint8_t colour = 0; colour < PaletteSlots; ++colour) {
      if (!paletteValid_ || paletteShown_[sgrSlotForVgaColour(colour)] != frame.colourRgb(colour)) {
        return true;
      }
    }
  }
  const Inks inks = inksFor(frame);
  const int lines = std::min<int>(shownRows(), ScreenRows - firstRow);
  const bool sameCells = drawnFrom_.valid && drawnFrom_.lines == lines && drawnFrom_.cells == frame.cells &&
                         drawnFrom_.inks == inks && drawnFrom_.blinkOn == frame.blinkOn;
  if (!sameCells) {
    for (int line = 0; line < lines; ++line) {
      for (uint8_t column = 0; column < ScreenColumns; ++column) {
        const ShownCell cell = shownCell(frame, inks, column, static_cast<uint8_t>(line + firstRow), frame.blinkOn);
        if (cell != shown_[static_cast<size_t>(line) * ScreenColumns + column]) {
          return true;
        }
      }
    }
  }
  const bool cursorOnScreen = frame.cursorRow >= firstRow && frame.cursorRow - firstRow < shownRows();
  if (frame.cursorVisible() && cursorOnScreen) {
    return frame.cursorColumn != cursorColumn_ || frame.cursorRow - firstRow != cursorRow_ || cursorVisible_ != true;
  }
  return cursorVisible_ != false;
}

bool FramePresenter::onlyBlackBlanksFrom(const platform::Frame& frame, uint8_t column, uint8_t row) {
  constexpr platform::Rgb8 Black{0, 0, 0};
  for (size_t cell = static_cast<size_t>(row) * ScreenColumns + column; cell < size_t{ScreenColumns} * ScreenRows;
       ++cell) {
    const auto cellColumn = static_cast<uint8_t>(cell % ScreenColumns);
    const auto cellRow = static_cast<uint8_t>(cell / ScreenColumns);
    const uint8_t attribute = frame.attribute(cellColumn, cellRow);
    if (!cp437::showsBlank(frame.character(cellColumn, cellRow)) ||
        !(frame.colourRgb(platform::attributeBackground(attribute)) == Black)) {
      return false;
    }
  }
  return true;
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
  } else if (row == cursorRow_ && cursorColumn_ != Unknown && column > cursorColumn_) {
    escape::cursorForward(static_cast<unsigned>(column - cursorColumn_), out);
  } else {
    escape::cursorPosition(column, row, out);
  }
  cursorColumn_ = column;
  cursorRow_ = row;
}

void FramePresenter::setColours(const ShownCell& cell, std::string& out) {
  const ColourDepth depth = cellDepth();
  if (depth == ColourDepth::None) {
    return;  // the terminal's own colours throughout
  }
  // A blank shows no foreground, so its foreground is set only when nothing is known yet.
  const bool foregroundChanges = !coloursKnown_ || (cell.glyph != ' ' && cell.foreground != foreground_);
  const bool backgroundChanges = !coloursKnown_ || cell.background != background_;
  if (!foregroundChanges && !backgroundChanges) {
    return;
  }
  escape::Sgr sgr(out);
  // Where a bright colour left bold on, a normal one would still show bright.
  const bool boldMayBeOn = !coloursKnown_ || foreground_ >= 8;
  if (foregroundChanges && depth == ColourDepth::Indexed16 && capabilities_.brightSetsBold && cell.foreground < 8 &&
      boldMayBeOn) {
    sgr.normalIntensity();
  }
  const auto emit = [&sgr, depth](InkCode ink, bool foreground) {
    switch (depth) {
      case ColourDepth::TrueColour:
        foreground ? sgr.foregroundRgb(unpackRgb(ink)) : sgr.backgroundRgb(unpackRgb(ink));
        break;
      case ColourDepth::Indexed256:
        foreground ? sgr.foreground256(static_cast<uint8_t>(ink)) : sgr.background256(static_cast<uint8_t>(ink));
        break;
      case ColourDepth::Indexed16:
        foreground ? sgr.foreground16(static_cast<uint8_t>(ink)) : sgr.background16(static_cast<uint8_t>(ink));
        break;
      case ColourDepth::None:
        break;
    }
  };
  if (foregroundChanges) {
    emit(cell.foreground, true);
    foreground_ = cell.foreground;
  }
  if (backgroundChanges) {
    emit(cell.background, false);
    background_ = cell.background;
  }
  coloursKnown_ = true;
}

void FramePresenter::plainColours(std::string& out) {
  escape::resetAttributes(out);
  coloursKnown_ = false;
}

void FramePresenter::showCursor(bool visible, std::string& out) {
  if (cursorVisible_ == visible) {
    return;
  }
  escape::cursorVisible(visible, out);
  cursorVisible_ = visible;
}

void FramePresenter::hideCursorForDrawing(std::string& out) {
  if (!cursorHiddenForDrawing_ && cursorVisible_ != false) {
    // A visible cursor would jump across the screen while the cells are drawn.
    showCursor(false, out);
    cursorHiddenForDrawing_ = true;
  }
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

void FramePresenter::presentPalette(const platform::Frame& frame, std::string& out) {
  if (!paletteInUse_) {
    return;
  }
  const auto changed = [&](uint8_t slot, const platform::Rgb8& colour) {
    return !paletteValid_ || paletteShown_[slot] != colour;
  };
  if (capabilities_.palette == PaletteControl::Osc4) {
    escape::PaletteCommands commands(out, capabilities_.paletteColoursPerCommand);
    for (uint8_t colour = 0; colour < PaletteSlots; ++colour) {
      const uint8_t slot = sgrSlotForVgaColour(colour);
      const platform::Rgb8 rgb = frame.colourRgb(colour);
      if (changed(slot, rgb)) {
        commands.set(slot, rgb);
        paletteShown_[slot] = rgb;
      }
    }
  } else {
    for (uint8_t colour = 0; colour < PaletteSlots; ++colour) {
      const uint8_t slot = sgrSlotForVgaColour(colour);
      const platform::Rgb8 rgb = frame.colourRgb(colour);
      if (changed(slot, rgb)) {
        escape::linuxPaletteSet(slot, rgb, out);
        paletteShown_[slot] = rgb;
      }
    }
  }
  paletteValid_ = true;
  paletteChanged_ = true;
}

void FramePresenter::resetPalette(std::string& out) {
  if (!paletteChanged_) {
    return;
  }
  appendPaletteRestore(out);
  paletteChanged_ = false;
  paletteValid_ = false;
}

std::string FramePresenter::paletteRestore() const {
  std::string out;
  appendPaletteRestore(out);
  return out;
}

std::string FramePresenter::crashRestore() const {
  std::string out = paletteRestore();
  if (capabilities_.cursorHiddenAtStart) {
    escape::cursorVisible(false, out);
  }
  return out;
}

void FramePresenter::appendPaletteRestore(std::string& out) const {
  if (capabilities_.palette == PaletteControl::Osc4) {
    const auto& own = capabilities_.ownPalette;
    if (std::none_of(own.begin(), own.end(), [](const auto& slot) { return slot.has_value(); })) {
      escape::paletteReset(out);
      return;
    }
    for (uint8_t slot = 0; slot < QueryAnswers::Slots; ++slot) {
      if (own[slot]) {
        escape::paletteSet(slot, *own[slot], out);
      } else {
        escape::paletteSlotReset(slot, out);
      }
    }
  } else if (capabilities_.palette == PaletteControl::LinuxConsole) {
    escape::linuxPaletteReset(out);
  }
}

bool FramePresenter::erasesExactly() const {
  return cellDepth() == ColourDepth::None || capabilities_.erasesInBackground;
}

int FramePresenter::blankRun(int line, int column) const {
  const size_t start = static_cast<size_t>(line) * ScreenColumns;
  const ShownCell& blank = wanted_[start + static_cast<size_t>(column)];
  if (blank.glyph != ' ') {
    return 0;
  }
  int end = column + 1;
  while (end < ScreenColumns && wanted_[start + static_cast<size_t>(end)] == blank) {
    ++end;
  }
  return end - column;
}

void FramePresenter::scrollMovedRows(std::string& out) {
  const auto row = [](auto& cells, int line) { return cells.begin() + line * ScreenColumns; };
  const auto sameRow = [&](const Cells& a, int lineA, const Cells& b, int lineB) {
    return std::equal(row(a, lineA), row(a, lineA) + ScreenColumns, row(b, lineB));
  };
  const int lines = shownRows();
  // The longest block of rows that each show what the row below (up) or above (down)
  // showed, counting only rows that changed at all.
  struct Block {
    int first = 0;
    int last = -1;
    int changed = 0;
  };
  Block best;
  int bestDirection = 0;
  for (const int direction : {1, -1}) {
    Block block;
    for (int line = 0; line < lines; ++line) {
      const int from = line + direction;
      const bool moved = from >= 0 && from < lines && sameRow(wanted_, line, shown_, from);
      if (!moved) {
        block = {line + 1, line, 0};
        continue;
      }
      if (!sameRow(wanted_, line, shown_, line)) {
        ++block.changed;
      }
      block.last = line;
      if (block.changed > best.changed) {
        best = block;
        bestDirection = direction;
      }
    }
  }
  if (best.changed < ShortestScroll) {
    return;
  }
  // Scrolling moves whole lines and fills the new one in the terminal's manner: plain
  // colours keep columns past 80 as they were, and the new row is written afterwards.
  const int top = bestDirection > 0 ? best.first : best.first - 1;
  const int bottom = bestDirection > 0 ? best.last + 1 : best.last;
  hideCursorForDrawing(out);
  plainColours(out);
  escape::scrollMargins(top, bottom, out);
  escape::cursorPosition(0, top, out);
  if (bestDirection > 0) {
    escape::deleteLines(1, out);
    std::copy(row(shown_, top + 1), row(shown_, bottom + 1), row(shown_, top));
    std::fill(row(shown_, bottom), row(shown_, bottom + 1), UnknownCell);
  } else {
    escape::insertLines(1, out);
    std::copy_backward(row(shown_, top), row(shown_, bottom), row(shown_, bottom + 1));
    std::fill(row(shown_, top), row(shown_, top + 1), UnknownCell);
  }
  escape::resetScrollMargins(out);
  cursorColumn_ = cursorRow_ = Unknown;
}

void FramePresenter::present(const platform::Frame& frame, std::string& out) {
  if (!capabilities_.synchronizedUpdates) {
    draw(frame, out);
    return;
  }
  // The terminal holds its picture from the first mark to the second: a frame is never
  // seen half drawn. A present that changes nothing sends no marks either.
  const size_t start = out.size();
  escape::synchronizedUpdate(true, out);
  const size_t drawingStart = out.size();
  draw(frame, out);
  if (out.size() == drawingStart) {
    out.resize(start);
  } else {
    escape::synchronizedUpdate(false, out);
  }
}

void FramePresenter::draw(const platform::Frame& frame, std::string& out) {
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
    shown_.fill(UnknownCell);
  }
  cursorHiddenForDrawing_ = false;
  const size_t beforePalette = out.size();
  presentPalette(frame, out);
  const bool slotsSent = out.size() != beforePalette;
  if (slotsSent && capabilities_.paletteShowsOnRedraw) {
    shown_.fill(UnknownCell);
  }
  const Inks inks = inksFor(frame);
  const int lines = std::min<int>(shownRows(), ScreenRows - firstRow);
  // After a draw the terminal shows every wanted cell: from the same cells in the same
  // inks the same cells come again (a fade step in palette mode), and nothing is to do.
  const bool sameText = drawnFrom_.valid && drawnFrom_.lines == lines && drawnFrom_.cells == frame.cells;
  const bool sameCells = shownValid_ && !(slotsSent && capabilities_.paletteShowsOnRedraw) && sameText &&
                         drawnFrom_.inks == inks && drawnFrom_.blinkOn == frame.blinkOn;
  if (!sameCells) {
    drawCells(frame, inks, lines, !sameText, out);
    drawnFrom_ = {true, frame.cells, inks, frame.blinkOn, lines};
  }
  shownValid_ = true;
  if (slotsSent && capabilities_.paletteDrawnLate) {
    // A cursor move is a screen update, and the cheapest.
    escape::cursorHome(out);
    cursorColumn_ = 0;
    cursorRow_ = 0;
  }
  if (graphicsSet_) {
    // Between presents the terminal is left in ASCII: the way out, a suspend and any
    // message written meanwhile find it so.
    escape::characterSetGraphics(false, out);
    graphicsSet_ = false;
  }
  const bool cursorOnScreen = frame.cursorRow >= firstRow && frame.cursorRow - firstRow < shownRows();
  if (frame.cursorVisible() && cursorOnScreen) {
    moveTo(frame.cursorColumn, frame.cursorRow - firstRow, out);
    showCursor(true, out);
  } else {
    showCursor(false, out);
  }
}

void FramePresenter::drawCells(const platform::Frame& frame, const Inks& inks, int lines, bool textMoved,
                               std::string& out) {
  const uint8_t firstRow = firstRow_;
  for (int line = 0; line < lines; ++line) {
    for (uint8_t column = 0; column < ScreenColumns; ++column) {
      wanted_[static_cast<size_t>(line) * ScreenColumns + column] =
          shownCell(frame, inks, column, static_cast<uint8_t>(line + firstRow), frame.blinkOn);
    }
  }
  // Only text that moved can be scrolled into place: rows that stayed where they were are
  // recoloured where they stand.
  if (shownValid_ && textMoved) {
    scrollMovedRows(out);
  }
  size_t remaining = 0;
  const auto cells = static_cast<size_t>(lines) * ScreenColumns;
  for (size_t index = 0; index < cells; ++index) {
    if (wanted_[index] != shown_[index]) {
      changed_[remaining++] = static_cast<uint16_t>(index);
    }
  }
  // A 24-bit colour costs up to 19 bytes to set, a 256-colour one up to 11, and a cursor
  // move at most 8: there the cells go out by their colours, each pair set once, the cells
  // of one pair in reading order (a fade step has a few pairs, interleaved all over the
  // picture). Elsewhere a colour costs less than a move, and the cells go in reading order.
  const bool byColours = cellDepth() == ColourDepth::TrueColour || cellDepth() == ColourDepth::Indexed256;
  while (remaining > 0) {
    // Each pass draws the pair of the first cell still to draw and keeps the others, in
    // order, for the passes after it.
    ShownCell pair = wanted_[changed_[0]];
    size_t kept = 0;
    int drawnUpTo = 0;  // an erase draws the cells after it too
    for (size_t k = 0; k < remaining; ++k) {
      const int index = changed_[k];
      if (index < drawnUpTo) {
        continue;
      }
      const ShownCell& cell = wanted_[static_cast<size_t>(index)];
      // A blank shows only its background: it goes with any foreground.
      if (byColours && (cell.background != pair.background ||
                        (cell.glyph != ' ' && pair.glyph != ' ' && cell.foreground != pair.foreground))) {
        changed_[kept++] = static_cast<uint16_t>(index);
        continue;
      }
      if (pair.glyph == ' ') {
        pair = cell;  // the first glyph of the pair sets its foreground
      }
      drawnUpTo = index + drawCell(index, out);
    }
    remaining = kept;
  }
}

int FramePresenter::drawCell(int index, std::string& out) {
  const int line = index / ScreenColumns;
  const int column = index % ScreenColumns;
  const ShownCell& cell = wanted_[static_cast<size_t>(index)];
  hideCursorForDrawing(out);
  moveTo(column, line, out);
  setColours(cell, out);
  const int run = erasesExactly() ? blankRun(line, column) : 0;
  if (run >= ShortestErase) {
    escape::eraseCharacters(static_cast<unsigned>(run), out);
    std::copy_n(wanted_.begin() + index, run, shown_.begin() + index);
    return run;  // the cursor stays where the erase began
  }
  if (capabilities_.utf8) {
    out += cp437::glyph(cell.glyph);
  } else {
    drawStandIn(cell.glyph, out);
  }
  shown_[static_cast<size_t>(index)] = cell;
  // After the last column a terminal waits to wrap: where its cursor stands is unclear.
  cursorColumn_ = column + 1 < ScreenColumns ? column + 1 : Unknown;
  return 1;
}

void FramePresenter::drawStandIn(uint8_t character, std::string& out) {
  const cp437::StandIn standIn = cp437::standIn(character);
  if (capabilities_.decSpecialGraphics && standIn.decGraphic != 0) {
    if (!graphicsSet_) {
      escape::characterSetGraphics(true, out);
      graphicsSet_ = true;
    }
    out.push_back(standIn.decGraphic);
    return;
  }
  // DEC Special Graphics differs from ASCII only from 5Fh on (xterm's ctlseqs, VT100).
  constexpr char FirstGraphic = 0x5F;
  if (graphicsSet_ && standIn.ascii >= FirstGraphic) {
    escape::characterSetGraphics(false, out);
    graphicsSet_ = false;
  }
  out.push_back(standIn.ascii);
}

void FramePresenter::release(const platform::Frame& frame, std::string& out) {
  if (paletteInUse_) {
    // The picture that stays must not change colour when the palette goes back: it is
    // drawn again in colours of its own first (the 16-colour form needs nothing redrawn).
    paletteInUse_ = false;
    if (cellDepth() != ColourDepth::Indexed16) {
      // The codes kept for the cells named slots, and in the new form the same numbers name
      // other colours (24-bit black packs as 0, slot 0's code): every cell goes out again,
      // its background too, or black cells would be left in slot 0's colour.
      shown_.fill(UnknownCell);
      drawnFrom_.valid = false;
      coloursKnown_ = false;
    }
    if (fits() && shownValid_) {
      present(frame, out);
    }
  }
  resetPalette(out);
  plainColours(out);
  if (fits()) {
    const uint8_t firstRow = firstShownRow(frame);
    const int row = std::max(0, frame.cursorRow - firstRow);
    cursorColumn_ = cursorRow_ = Unknown;
    moveTo(frame.cursorColumn, std::min(row, shownRows() - 1), out);
    if (capabilities_.cursorInCellColour && onlyBlackBlanksFrom(frame, frame.cursorColumn, frame.cursorRow)) {
      // The cells keep the picture's colours, often black on black: in the terminal's own
      // colours the cursor and what the shell writes next show, and the screen looks the same.
      escape::eraseBelow(out);
    }
  } else {
    escape::cursorPosition(0, std::min<int>(3, size_.rows - 1), out);
  }
  cursorVisible_.reset();
  showCursor(!capabilities_.cursorHiddenAtStart, out);
}

void FramePresenter::suspend(std::string& out) {
  resetPalette(out);
  escape::resetAttributes(out);
  escape::cursorPosition(0, std::min<int>(ScreenRows, size_.rows) - 1, out);
  escape::cursorVisible(!capabilities_.cursorHiddenAtStart, out);
  invalidate();
}

}  // namespace terminal
