// SPDX-License-Identifier: GPL-2.0-or-later
// The contents of the 80x25 text screen, laid out exactly as the adapter's text buffer:
// a character byte, then an attribute byte, row by row from the top left.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/pc.h"

namespace quorbel {

struct TextCell {
  uint8_t character;  // code page 437
  uint8_t attribute;  // bits 0-3 foreground, 4-6 background, 7 blink
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

inline constexpr uint8_t ScreenColumns = platform::TextColumns;
inline constexpr uint8_t ScreenRows = platform::TextRows;

using ScreenImage = std::array<TextCell, platform::TextCells>;
static_assert(sizeof(TextCell) == 2);
static_assert(sizeof(ScreenImage) == platform::TextBufferBytes);

// The cell of 1-based column and row.
constexpr const TextCell& cellAt(const ScreenImage& image, uint8_t column, uint8_t row) {
  return image[static_cast<size_t>(row - 1) * ScreenColumns + static_cast<size_t>(column - 1)];
}

}  // namespace quorbel
