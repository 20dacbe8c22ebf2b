// SPDX-License-Identifier: GPL-2.0-or-later
// Turns frames of the emulated screen into terminal output: colours from the DAC in the
// form the terminal takes (its palette, 24-bit, 256 or 16 colours, or none), glyphs through
// code page 437 (or its 7-bit stand-ins, where the terminal does not decode UTF-8), and only the cells, colours,
// palette slots and cursor moves that changed since the last present. A one-line move of a block of rows goes out as
// the terminal's own scroll, runs of blanks as erases where the terminal fills them with the background.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "frontends/terminal/terminal_capabilities.h"
#include "platform/emulated/frame.h"
#include "platform/text_mode.h"

namespace terminal {

struct TerminalSize {
  uint16_t columns;
  uint16_t rows;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

class FramePresenter {
 public:
  static constexpr uint16_t ScreenColumns = platform::TextColumns;
  static constexpr uint16_t ScreenRows = platform::TextRows;
  // With one row fewer the show loses nothing: it never writes row 25.
  static constexpr uint16_t MinimumRows = ScreenRows - 1;

  explicit FramePresenter(TerminalSize size, TerminalCapabilities capabilities = {})
      : size_(size), capabilities_(capabilities), paletteInUse_(capabilities.palette != PaletteControl::None) {}

  static bool fits(TerminalSize size) { return size.columns >= ScreenColumns && size.rows >= MinimumRows; }
  bool fits() const { return fits(size_); }
  TerminalSize size() const { return size_; }
  const TerminalCapabilities& capabilities() const { return capabilities_; }

  // Scrolls what the terminal held into its scrollback, so the show starts on a blank
  // screen without destroying the user's earlier output.
  void begin(std::string& out) const;
  // A new size: the next present redraws everything.
  void resize(TerminalSize size);
  // The terminal's content is unknown (after a suspend): the next present redraws everything.
  void invalidate();
  // Appends what turns the terminal's picture into `frame`; nothing when nothing visible
  // changed. On a terminal too small for the screen it shows a request to enlarge it.
  void present(const platform::Frame& frame, std::string& out);
  // Gives the terminal back after the last present: what stays on the screen repainted in
  // colours of its own where it was drawn through the palette, the palette given back,
  // plain colours, the cursor at the emulated cursor's place, shown unless it was hidden
  // when the show began.
  void release(const platform::Frame& frame, std::string& out);
  // Leaves the terminal usable for a shell while the show is suspended.
  void suspend(std::string& out);
  // What gives the terminal's palette back, for a restore that cannot build it then (a
  // crash); empty when the palette is not used.
  std::string paletteRestore() const;
  // What such a restore sends after escape::CrashRestore, which shows the cursor: the
  // palette's give-back, then the cursor hidden again where it was hidden at start.
  std::string crashRestore() const;
  // Whether `frame` looks different in the two blink phases, so that a blink change
  // needs a present at all.
  bool blinkShows(const platform::Frame& frame) const;
  // Whether present(frame) would append anything: in 256 or 16 colours most of a fade's
  // steps reduce to the inks already shown.
  bool wouldChange(const platform::Frame& frame) const;

 private:
  // A colour as the terminal is told it: a packed 24-bit value, or a 256- or 16-colour
  // index, by the output form in use.
  using InkCode = uint32_t;
  struct ShownCell {
    uint8_t glyph;
    InkCode foreground;
    InkCode background;
    friend bool operator==(const ShownCell&, const ShownCell&) = default;
  };
  // No frame produces it: a cell whose content on the terminal is not known.
  static constexpr ShownCell UnknownCell{0, 0xFFFFFFFF, 0xFFFFFFFF};
  static constexpr int Unknown = -1;
  static constexpr size_t PaletteSlots = 16;

  using Inks = std::array<InkCode, PaletteSlots>;
  // The ink of each of the 16 text colours in `frame`.
  Inks inksFor(const platform::Frame& frame) const;
  ShownCell shownCell(const platform::Frame& frame, const Inks& inks, uint8_t column, uint8_t row, bool blinkOn) const;
  // The first screen row the terminal shows: 1 on a 24-row terminal while the cursor stands
  // on row 25, as a real 24-row screen would have scrolled, else 0.
  uint8_t firstShownRow(const platform::Frame& frame) const;
  // Whether every cell from (column, row) to the end of the frame is a blank on black.
  static bool onlyBlackBlanksFrom(const platform::Frame& frame, uint8_t column, uint8_t row);
  uint8_t shownRows() const;
  // What present() sends, without the marks of a synchronized update.
  void draw(const platform::Frame& frame, std::string& out);
  // The cells of `frame` that differ from what the terminal shows, in `inks`; `textMoved`
  // when the screen's characters and attributes are not those last drawn.
  void drawCells(const platform::Frame& frame, const Inks& inks, int lines, bool textMoved, std::string& out);
  // Draws the wanted cell at `index` (row by row), or the run of blanks it begins as one
  // erase; returns how many cells it drew.
  int drawCell(int index, std::string& out);
  // A cell's glyph on a terminal that does not decode UTF-8.
  void drawStandIn(uint8_t character, std::string& out);
  void presentTooSmall(std::string& out);
  void presentPalette(const platform::Frame& frame, std::string& out);
  void resetPalette(std::string& out);
  // Into the output buffer, which has room: suspend and the way out allocate nothing.
  void appendPaletteRestore(std::string& out) const;
  using Cells = std::array<ShownCell, platform::TextCells>;
  // Moves a block of rows that moved by one line as a whole with the terminal's own scrolling.
  void scrollMovedRows(std::string& out);
  // How many cells from `column` on in `line` are the same blank, to be erased at once.
  int blankRun(int line, int column) const;
  // Erasing leaves exactly the cell we want: the terminal fills with the background set,
  // or no colours are used at all.
  bool erasesExactly() const;
  void moveTo(int column, int row, std::string& out);
  void setColours(const ShownCell& cell, std::string& out);
  // The form cells are coloured in: the 16 slots while the palette is in use.
  ColourDepth cellDepth() const { return paletteInUse_ ? ColourDepth::Indexed16 : capabilities_.depth; }
  void plainColours(std::string& out);
  void showCursor(bool visible, std::string& out);
  void hideCursorForDrawing(std::string& out);

  TerminalSize size_;
  TerminalCapabilities capabilities_;
  bool paletteInUse_;  // cells are drawn in the 16 slots, whose colours follow the DAC
  Cells shown_{};
  Cells wanted_{};  // the frame being presented, kept here rather than on the stack
  std::array<uint16_t, platform::TextCells> changed_{};  // cells still to draw, in reading order
  // What the cells last drawn were made of.
  struct DrawnFrom {
    bool valid = false;
    platform::TextBuffer cells{};
    Inks inks{};
    bool blinkOn = false;
    int lines = 0;
  };
  DrawnFrom drawnFrom_;
  bool shownValid_ = false;
  bool tooSmallShown_ = false;
  uint8_t firstRow_ = 0;
  int cursorColumn_ = Unknown;  // where the terminal's cursor stands, 0-based
  int cursorRow_ = Unknown;
  bool coloursKnown_ = false;
  InkCode foreground_ = 0;
  InkCode background_ = 0;
  std::optional<bool> cursorVisible_;  // none: unknown
  bool cursorHiddenForDrawing_ = false;
  bool graphicsSet_ = false;  // G0 is DEC Special Graphics: only ever within a present
  std::array<platform::Rgb8, PaletteSlots> paletteShown_{};
  bool paletteValid_ = false;    // paletteShown_ is what the terminal's slots hold
  bool paletteChanged_ = false;  // the terminal's slots are not the user's any more
};

}  // namespace terminal
