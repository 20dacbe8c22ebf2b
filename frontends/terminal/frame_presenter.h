// Turns frames of the emulated screen into terminal output: 24-bit colours from the DAC,
// glyphs through code page 437, and only the cells, colours and cursor moves that changed
// since the last present.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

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

  explicit FramePresenter(TerminalSize size) : size_(size) {}

  static bool fits(TerminalSize size) { return size.columns >= ScreenColumns && size.rows >= MinimumRows; }
  bool fits() const { return fits(size_); }
  TerminalSize size() const { return size_; }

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
  // Gives the terminal back after the last present: plain colours, the cursor shown at the
  // emulated cursor's place.
  void release(const platform::Frame& frame, std::string& out);
  // Leaves the terminal usable for a shell while the show is suspended.
  void suspend(std::string& out);

 private:
  struct ShownCell {
    uint8_t glyph;
    platform::Rgb8 foreground;
    platform::Rgb8 background;
    friend bool operator==(const ShownCell&, const ShownCell&) = default;
  };
  static constexpr int Unknown = -1;

  static ShownCell shownCell(const platform::Frame& frame, uint8_t column, uint8_t row);
  // The first screen row the terminal shows: 1 on a 24-row terminal while the cursor stands
  // on row 25, as a real 24-row screen would have scrolled, else 0.
  uint8_t firstShownRow(const platform::Frame& frame) const;
  uint8_t shownRows() const;
  void presentTooSmall(std::string& out);
  void moveTo(int column, int row, std::string& out);
  void setColours(const ShownCell& cell, std::string& out);
  void showCursor(bool visible, std::string& out);

  TerminalSize size_;
  std::array<ShownCell, ScreenColumns * ScreenRows> shown_{};
  bool shownValid_ = false;
  bool tooSmallShown_ = false;
  uint8_t firstRow_ = 0;
  int cursorColumn_ = Unknown;  // where the terminal's cursor stands, 0-based
  int cursorRow_ = Unknown;
  bool coloursKnown_ = false;
  platform::Rgb8 foreground_{};
  platform::Rgb8 background_{};
  std::optional<bool> cursorVisible_;  // none: unknown
};

}  // namespace terminal
