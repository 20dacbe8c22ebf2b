// SPDX-License-Identifier: GPL-2.0-or-later
// When a frame's picture changes by the adapter's blinking alone: blinking cells every 16
// refreshes, the cursor every 8, and neither when nothing on the screen blinks. A front end
// wakes only at these refreshes while the machine stands still.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/emulated/frame.h"

namespace raster {

bool hasBlinkingCell(const platform::Frame& frame);
// The cursor is shown and covers at least one scan line of an on-screen cell.
bool cursorDrawsAnything(const platform::Frame& frame);

// The first refresh after `refresh` whose picture of `frame` differs from it by blinking,
// or nothing if it never does.
std::optional<uint64_t> nextBlinkChange(const platform::Frame& frame, uint64_t refresh);

// The two frames draw the same picture.
bool looksTheSame(const platform::Frame& a, const platform::Frame& b);

}  // namespace raster
