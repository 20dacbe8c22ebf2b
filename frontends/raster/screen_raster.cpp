// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/raster/screen_raster.h"

#include "frontends/raster/vga_font.h"

namespace raster {

namespace {

// Line and block graphics continue into the 9th pixel column so that they join up.
bool extendsIntoNinthColumn(uint8_t character) { return character >= 0xC0 && character <= 0xDF; }

bool glyphPixel(uint8_t character, size_t x, size_t line) {
  const uint8_t bits = VgaFont8x16[character][line];
  if (x < 8) {
    return (bits & (0x80u >> x)) != 0;
  }
  return extendsIntoNinthColumn(character) && (bits & 0x01u) != 0;
}

// The cursor covers the scan lines that the BIOS set from its shape. On those lines it
// stands in for the glyph's eight dots, so the ninth column follows the character as a glyph
// line would: background beside a blank, the eighth dot again for C0h-DFh. (The CRTC merges
// the cursor into the character's dots ahead of the attribute controller, which makes the
// ninth [FreeVGA, "Manipulating the Text-mode Cursor" and the Line Graphics Enable field of
// the Attribute Mode Control register]; DOSBox 0.74 draws it eight dots wide over a blank.)
bool cursorCoversLine(const platform::Frame& frame, size_t line) {
  if (!frame.cursorBlinkOn) {
    return false;
  }
  const platform::CursorScanLines lines = platform::cursorScanLines(frame.cursorStart, frame.cursorEnd);
  return lines.first <= line && line <= lines.last;
}

bool cursorPixel(uint8_t character, size_t x) { return x < 8 || extendsIntoNinthColumn(character); }

}  // namespace

void drawFrame(const platform::Frame& frame, ScreenPixelsView pixels) {
  for (uint8_t row = 0; row < platform::TextRows; ++row) {
    for (uint8_t column = 0; column < platform::TextColumns; ++column) {
      const uint8_t character = frame.character(column, row);
      const platform::Frame::CellColours colours = frame.cellColours(column, row);
      const platform::Rgb8 ink = colours.foreground;
      const platform::Rgb8 background = colours.background;
      // A blinking cell in its off phase shows only its background; the cursor still shows.
      const platform::Rgb8 foreground = colours.glyphShown ? ink : background;
      const bool cursorHere = column == frame.cursorColumn && row == frame.cursorRow;
      for (size_t line = 0; line < CellHeight; ++line) {
        const bool cursorLine = cursorHere && cursorCoversLine(frame, line);
        platform::Rgb8* out = &pixels[(row * CellHeight + line) * ScreenWidth + column * CellWidth];
        for (size_t x = 0; x < CellWidth; ++x) {
          const bool lit = cursorLine ? cursorPixel(character, x) : glyphPixel(character, x, line);
          out[x] = lit ? (cursorLine ? ink : foreground) : background;
        }
      }
    }
  }
}

Raster rasterizeFrame(const platform::Frame& frame) {
  Raster raster{ScreenWidth, ScreenHeight, std::vector<platform::Rgb8>(ScreenPixels)};
  drawFrame(frame, ScreenPixelsView{raster.pixels.data(), ScreenPixels});
  return raster;
}

}  // namespace raster
