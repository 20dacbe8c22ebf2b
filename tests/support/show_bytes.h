// SPDX-License-Identifier: GPL-2.0-or-later
// What a whole show costs a terminal in bytes, in one colour form: the show runs on the
// virtual clock and every refresh's frame goes through the terminal's presenter, as the
// terminal host presents it. The text is paged a line down and up and a page down and up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frontends/terminal/terminal_capabilities.h"
#include "tests/support/terminal_screen_model.h"

namespace testing_support {

struct ShowBytes {
  size_t total = 0;
  size_t fadeSteps = 0;  // refreshes that changed only the colours
  size_t fadeBytes = 0;
  size_t largestFadeStep = 0;
  size_t lineMoves = 0;  // the pager's Up and Down
  size_t lineBytes = 0;
  size_t pageMoves = 0;  // PgUp and PgDn
  size_t pageBytes = 0;
};

// `text` is the file paged: more than two pages, for the moves.
ShowBytes presentWholeShow(const terminal::TerminalCapabilities& capabilities, const std::string& text);

// The screen at each of the show's four key waits and at its end, as a terminal that saw
// only that frame shows it (the last step of the fade before it, in its final colours),
// and the machine's time there, with every wait answered at once.
struct ScreenOnTheWay {
  testing_terminal::ScreenModel screen;
  uint64_t micros;
  uint64_t settledMicros;  // since when the screen has looked so
  uint64_t cellsMicros;    // since when its characters and attributes have stood
  size_t bytes;            // what draws it on a blank terminal
  std::string givingBack;  // at the end: what then gives the terminal back
};
std::vector<ScreenOnTheWay> screensAtTheWaits(const terminal::TerminalCapabilities& capabilities,
                                              const std::string& text);

// The shortest a show of `screens` (screensAtTheWaits) with its keys typed ahead can take
// on a link of `bytesPerSecond` (0: no limit): its designed schedule, or, where longer, the
// time at which a key wait's characters stand on the machine's screen (none of them can be
// sent before) and then what the link must carry from there on: that wait's complete screen
// and those of the waits after it, each drawn on a blank terminal, and what gives the
// terminal back at the end.
double linkFloorSeconds(const std::vector<ScreenOnTheWay>& screens, double bytesPerSecond);

}  // namespace testing_support
