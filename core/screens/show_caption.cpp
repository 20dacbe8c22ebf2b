// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/screens/show_caption.h"

#include "platform/pc.h"

namespace quorbel {

void showCaption(const char* text, uint8_t length, uint8_t row) {
  const int width = platform::windowRightEdge() + 1;
  // The margin is itself the 1-based column. A text too long for any margin starts at
  // column 1 and wraps like any other console output.
  int column = (width - length) / 2;
  if (column < 1) {
    column = 1;
  }
  platform::gotoXY(static_cast<uint8_t>(column), row);
  // One output: a break marked before the caption puts "^C" on the row below it.
  platform::writeTextLine(text, length, 0);
  platform::delayMs(CaptionHoldMs);
}

}  // namespace quorbel
