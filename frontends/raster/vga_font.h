// SPDX-License-Identifier: GPL-2.0-or-later
// The 8x16 code page 437 glyphs a VGA draws text cells with: one byte per scan line, the
// leftmost pixel in bit 7. Generated at build time from the system's console font.
#pragma once

#include <array>
#include <cstdint>

namespace raster {

using Glyph = std::array<uint8_t, 16>;
using VgaFont = std::array<Glyph, 256>;

extern const VgaFont VgaFont8x16;

}  // namespace raster
