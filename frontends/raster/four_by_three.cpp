// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/raster/four_by_three.h"

#include "frontends/raster/area_resampler.h"

namespace raster {

// Stretches a drawn screen to 4:3 through a one-off AreaResampler: the width stays, so columns are
// copied and only rows are mixed. `screen` must hold exactly ScreenPixels pixels.
Raster asFourByThree(const Raster& screen) {
  Raster out{ScreenWidth, FourByThreeHeight, std::vector<platform::Rgb8>(ScreenWidth * FourByThreeHeight)};
  AreaResampler resampler;
  resampler.prepare(out.width, out.height);
  resampler.resample(std::span<const platform::Rgb8, ScreenPixels>{screen.pixels.data(), ScreenPixels},
                     reinterpret_cast<uint8_t*>(out.pixels.data()), out.width * sizeof(platform::Rgb8));
  return out;
}

}  // namespace raster
