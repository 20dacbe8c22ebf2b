// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/window/picture_geometry.h"

#include <algorithm>

#include "frontends/raster/screen_raster.h"

namespace window {

namespace {

constexpr int ScreenWidth = static_cast<int>(raster::ScreenWidth);
constexpr int ScreenHeight = static_cast<int>(raster::ScreenHeight);
// A VGA monitor showed the 400 lines over the height that a 4:3 picture 720 wide has.
constexpr int MonitorHeight = ScreenWidth * 3 / 4;

}  // namespace

int pictureWidth(Aspect /*aspect*/) { return ScreenWidth; }

int pictureHeight(Aspect aspect) { return aspect == Aspect::Square ? ScreenHeight : MonitorHeight; }

int openingScale(Aspect aspect, unsigned requested, int usableWidth, int usableHeight) {
  const int fits = std::min(usableWidth / pictureWidth(aspect), usableHeight / pictureHeight(aspect));
  const int wanted = requested == 0 ? fits : static_cast<int>(std::min(requested, MaxScale));
  return std::max(1, std::min(wanted, fits));
}

PictureSize openingSize(Aspect aspect, unsigned requested, int roomWidth, int roomHeight) {
  if (aspect == Aspect::FourByThree && requested == 0) {
    // In steps of 4x3 pixels, so that the shape stays exactly the monitor's.
    constexpr int LeastStep = ScreenWidth / 4 / 4;
    constexpr int MostStep = ScreenWidth * static_cast<int>(MaxScale) / 4;
    const int step = std::clamp(std::min(roomWidth / 4, roomHeight / 3), LeastStep, MostStep);
    return {step * 4, step * 3};
  }
  const int scale = openingScale(aspect, requested, roomWidth, roomHeight);
  return {pictureWidth(aspect) * scale, pictureHeight(aspect) * scale};
}

PictureSize leastWindowSize(Aspect aspect) { return {pictureWidth(aspect) / 4, pictureHeight(aspect) / 4}; }

PictureRect pictureRect(Aspect aspect, int width, int height) {
  const int sourceWidth = pictureWidth(aspect);
  const int sourceHeight = pictureHeight(aspect);
  PictureRect rect{0, 0, width, height};
  const int factor = std::min(width / sourceWidth, height / sourceHeight);
  if (aspect == Aspect::Square && factor >= 1) {
    rect.width = sourceWidth * factor;
    rect.height = sourceHeight * factor;
  } else if (width * sourceHeight < height * sourceWidth) {
    rect.height = width * sourceHeight / sourceWidth;  // narrower than the picture: bars above and below
  } else {
    rect.width = height * sourceWidth / sourceHeight;  // wider: bars left and right
  }
  rect.x = (width - rect.width) / 2;
  rect.y = (height - rect.height) / 2;
  return rect;
}

}  // namespace window
