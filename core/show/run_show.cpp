// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/show/run_show.h"

#include "core/cursor/cursor_guard.h"
#include "core/palette/palette_fades.h"
#include "core/screens/pictures.h"
#include "core/screens/show_caption.h"
#include "core/screens/show_picture.h"
#include "core/viewer/text_viewer.h"
#include "platform/pc.h"

namespace quorbel {

namespace {
// Nine line ends after the information picture's key wait: the cursor ends at column 1,
// row 11, the first row under the picture's text.
constexpr int ClosingLineEnds = 9;
}  // namespace

void runShow() {
  capturePalette();
  hideCursor();

  fadeOut();
  platform::clearScreen();
  fadeInFast();
  showCaption(FirstCaption, CaptionRow);

  fadeOut();
  platform::clearScreen();
  fadeInFast();
  showCaption(SecondCaption, CaptionRow);

  fadeOut();
  hideCursor();
  showPicture(TitlePicture);  // covers every cell: no clear needed
  fadeInSlow();
  platform::readKey();

  fadeOut();
  platform::clearScreen();
  fadeInFast();
  runTextViewer();

  fadeOut();
  showPicture(LogoPicture);
  fadeInSlow();
  platform::readKey();

  fadeOut();
  platform::clearScreen();
  fadeInFast();
  showPicture(InfoPicture);
  platform::writeLineEnd();
  platform::readKey();
  for (int i = 0; i < ClosingLineEnds; ++i) {
    platform::writeLineEnd();
  }
  restoreCursor();
}

}  // namespace quorbel
