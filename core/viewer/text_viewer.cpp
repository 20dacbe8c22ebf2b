// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/viewer/text_viewer.h"

#include "core/viewer/text_file.h"
#include "platform/pc.h"

namespace quorbel {

// The text is loaded whole before the first key is read, and the file is closed again. After that
// runTextViewer() loops over keys: movePage() changes only topLine, and drawPage() runs only when
// topLine has moved. Line numbers count from 1 throughout.
ViewerState viewerState{};

namespace {

// A line is as wide as the screen: the console's wrap after the last column brings the
// next line to the start of the next row.
static_assert(MaxLineLength == platform::TextColumns);

constexpr uint16_t LastRowOffset = PageRows - 1;  // 22: the last shown line is topLine + 22

void movePage(uint8_t scanCode) {
  uint16_t& topLine = viewerState.topLine;
  const uint16_t lineCount = viewerState.viewerText.lineCount;
  switch (scanCode) {
    case platform::scan::Up:
      if (topLine > 1) {
        --topLine;
      }
      break;
    case platform::scan::Down:
      // Stops once the last line is on the bottom row: with 100 lines topLine ends at 78, showing
      // 78 to 100.
      if (topLine + LastRowOffset < lineCount) {
        ++topLine;
      }
      break;
    case platform::scan::PgUp:
      topLine = topLine > PageRows ? static_cast<uint16_t>(topLine - PageRows) : 1;
      break;
    case platform::scan::PgDn:
      // A whole page ahead only if it can be filled: with 100 lines, 55 moves to 78, while 56
      // takes the other branch and lands on 78 as well.
      if (topLine + 2 * LastRowOffset < lineCount) {
        topLine = static_cast<uint16_t>(topLine + PageRows);
      } else {
        topLine = lineCount < PageRows ? 1 : static_cast<uint16_t>(lineCount - LastRowOffset);
      }
      break;
    default:
      break;
  }
}

}  // namespace

void loadViewerText() {
  ViewerText& text = viewerState.viewerText;
  platform::clearScreen();
  openTextFile(TextFileName);
  testIoResult(viewer_location::Open);
  text.lineCount = 0;
  for (;;) {
    const bool atEnd = atEndOfText();
    // Tested before atEnd is used, because atEndOfText() also answers true when a read has failed.
    testIoResult(viewer_location::EndTest);
    // Lines after the 200th are left unread.
    if (atEnd || text.lineCount == MaxTextLines) {
      break;
    }
    ++text.lineCount;
    TextLine& line = text.line(text.lineCount);
    line.length = readLineInto(line.characters.data(), MaxLineLength);
    // Also drops whatever a line holds beyond 80 characters.
    skipLineEnd();
    testIoResult(viewer_location::LineRead);
  }
  closeTextFile();
  testIoResult(viewer_location::Close);
}

void drawPage() {
  platform::gotoXY(1, 1);
  // May run past lineCount in a short text; those lines still have length 0 from zeroModuleState()
  // and come out as blank rows.
  for (uint16_t number = viewerState.topLine; number <= viewerState.topLine + LastRowOffset; ++number) {
    const TextLine& line = viewerState.viewerText.line(number);
    // The file's bytes are its page: a BEL or BS in it shows as its glyph, like TAB and ESC.
    platform::writeGlyphs(line.characters.data(), line.length, 0);
    // The new page goes over the old one without a clear, so the rest of the row is padded: 50
    // columns after a 30-character line.
    if (line.length < MaxLineLength) {
      platform::writeText(nullptr, 0, static_cast<int16_t>(MaxLineLength - line.length));
    }
    testIoResult(viewer_location::PageRow);
  }
}

void runTextViewer() {
  loadViewerText();
  viewerState.viewerDone = false;
  viewerState.redrawPending = true;
  viewerState.topLine = 1;
  while (!viewerState.viewerDone) {
    if (viewerState.redrawPending) {
      drawPage();
      viewerState.redrawPending = false;
    }
    viewerState.lastKey = platform::readKey();
    if (viewerState.lastKey == platform::ExtendedKeyCode) {
      viewerState.previousTopLine = viewerState.topLine;
      // An extended key arrives as two reads, the prefix and then the scan code.
      viewerState.lastKey = platform::readKey();
      movePage(viewerState.lastKey);
      if (viewerState.topLine != viewerState.previousTopLine) {
        viewerState.redrawPending = true;
      }
    } else if (viewerState.lastKey == platform::EscCode) {
      viewerState.viewerDone = true;
    }
  }
}

}  // namespace quorbel
