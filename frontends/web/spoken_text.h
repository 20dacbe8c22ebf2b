// SPDX-License-Identifier: GPL-2.0-or-later
// The text a screen reader reads out of a screen: its words, row by row, without the
// drawing of the pictures (shades, blocks, box lines), so that a caption, a page of the
// text file or the information picture reads as text and a block-letter logo as nothing.
#pragma once

#include <string>

#include "platform/emulated/frame.h"

namespace web {

// One line per row that holds a letter or a digit, in UTF-8 through code page 437; runs of
// blanks and drawing glyphs become one space, and each line is trimmed.
std::string spokenText(const platform::Frame& frame);

}  // namespace web
