// SPDX-License-Identifier: GPL-2.0-or-later
// The screen as a VGA monitor showed mode 3: 720x400 pixels on a 4:3 tube, each pixel 1.35
// times as tall as wide. As a picture of square pixels that is 720x540, every output row
// the mix of the one or two screen rows it covers (area_resampler.h), as the window shows it.
#pragma once

#include "frontends/raster/screen_raster.h"

namespace raster {

inline constexpr size_t FourByThreeHeight = ScreenWidth * 3 / 4;  // 540

Raster asFourByThree(const Raster& screen);

}  // namespace raster
