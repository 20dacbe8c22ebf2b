// SPDX-License-Identifier: GPL-2.0-or-later
// The text a screen reader reads out of a screen: its words, row by row, without the
// drawing of the pictures (shades, blocks, box lines), so that a caption, a page of the
// text file or the information picture reads as text and a block-letter logo as nothing.
#pragma once

#include <optional>
#include <string>

#include "platform/emulated/frame.h"

namespace web {

// One line per row that holds a letter or a digit, in UTF-8 through code page 437; runs of
// blanks and drawing glyphs become one space, and each line is trimmed. Letters set apart
// by single blanks, as headings are ("Q U O R B E L"), read as the word they spell.
std::string spokenText(const platform::Frame& frame);

// Said in a blank row's place when only that row came into view.
inline constexpr const char* BlankLine = "blank";

// When `after` shows the text of `before` moved up or down by a few rows (a line step of
// the pager), the words of the rows that came into view (BlankLine where none has any);
// nothing when the screen changed in any other way.
std::optional<std::string> steppedText(const platform::Frame& before, const platform::Frame& after);

}  // namespace web
