// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/raster/blink_schedule.h"

#include "frontends/raster/screen_raster.h"
#include "platform/text_mode.h"

namespace raster {

namespace {

using platform::CellBlinkHalfPeriodRefreshes;
using platform::CursorBlinkHalfPeriodRefreshes;

// Blink phases flip at multiples of their half period, so the next change is the multiple strictly
// after `refresh`: with a period of 8, refresh 15 gives 16 and refresh 16 gives 24.
uint64_t nextMultiple(uint64_t refresh, uint64_t period) { return (refresh / period + 1) * period; }

}  // namespace

bool hasBlinkingCell(const platform::Frame& frame) {
  // Cells are pairs of character and attribute bytes, so the attributes sit at the odd offsets.
  for (size_t offset = 1; offset < frame.cells.size(); offset += 2) {
    if (platform::attributeBlinks(frame.cells[offset])) {
      return true;
    }
  }
  return false;
}

bool cursorDrawsAnything(const platform::Frame& frame) {
  const platform::CursorScanLines lines = platform::cursorScanLines(frame.cursorStart, frame.cursorEnd);
  return lines.coversAny() && lines.first < CellHeight && frame.cursorColumn < platform::TextColumns &&
         frame.cursorRow < platform::TextRows;
}

std::optional<uint64_t> nextBlinkChange(const platform::Frame& frame, uint64_t refresh) {
  // The cursor's period of 8 divides the cells' 16, so its next change is never later than theirs
  // and must be asked first.
  if (cursorDrawsAnything(frame)) {
    return nextMultiple(refresh, CursorBlinkHalfPeriodRefreshes);
  }
  if (hasBlinkingCell(frame)) {
    return nextMultiple(refresh, CellBlinkHalfPeriodRefreshes);
  }
  return std::nullopt;
}

bool looksTheSame(const platform::Frame& a, const platform::Frame& b) {
  if (a.cells != b.cells || a.cursorColumn != b.cursorColumn || a.cursorRow != b.cursorRow ||
      a.cursorStart != b.cursorStart || a.cursorEnd != b.cursorEnd) {
    return false;
  }
  for (uint8_t colour = 0; colour < 16; ++colour) {
    if (a.colourRgb(colour) != b.colourRgb(colour)) {
      return false;
    }
  }
  // Cells and cursor are equal by now, so asking `a` answers for both frames; a differing phase
  // counts only where something blinks.
  return (a.blinkOn == b.blinkOn || !hasBlinkingCell(a)) &&
         (a.cursorBlinkOn == b.cursorBlinkOn || !cursorDrawsAnything(a));
}

}  // namespace raster
