// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorbel {

// Writes the text centred (rounded left) on `row`, moves to the next line and holds the
// screen for half a second.
void showCaption(const char* text, uint8_t length, uint8_t row);

template <size_t N>
void showCaption(const char (&text)[N], uint8_t row) {
  static_assert(N <= 256, "a caption is one short line");
  showCaption(text, static_cast<uint8_t>(N - 1), row);
}

inline constexpr uint16_t CaptionHoldMs = 500;

}  // namespace quorbel
