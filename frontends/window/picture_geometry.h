// SPDX-License-Identifier: GPL-2.0-or-later
// Where the 720x400 screen goes in a window: its size at start and the rectangle it fills
// as the window is resized.
// Pure arithmetic, so that the scaling rules are tested without a display.
#pragma once

#include <cstdint>

namespace window {

enum class Aspect : uint8_t {
  FourByThree,  // 720x400 shown 4:3, as a VGA monitor showed mode 3 (pixels 1.35 times as tall)
  Square,       // one screen pixel per square block of window pixels
};

struct PictureRect {
  int x;
  int y;
  int width;
  int height;
  friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

struct PictureSize {
  int width;
  int height;
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

inline constexpr unsigned MaxScale = 16;

// The picture's size at scale 1: 720x400, or 720x540 for the 4:3 picture.
int pictureWidth(Aspect aspect);
int pictureHeight(Aspect aspect);

// The whole multiple the window opens at: `requested` (1 to MaxScale), but never more than
// fits `usableWidth` x `usableHeight`; 0 asks for the largest that fits. At least 1.
int openingScale(Aspect aspect, unsigned requested, int usableWidth, int usableHeight);

// The window's size at start in a room of `roomWidth` x `roomHeight` (the display's usable
// area less the window's frame). A `requested` scale opens at that whole multiple, capped
// as openingScale caps it; 0 asks for the most that fits: square pixels the largest whole
// multiple, the 4:3 picture (resampled at any size) the largest exact 4:3 size, down to
// the window's least size on a display smaller than the picture.
PictureSize openingSize(Aspect aspect, unsigned requested, int roomWidth, int roomHeight);

// The least the window may be resized to: a quarter of the picture each way.
PictureSize leastWindowSize(Aspect aspect);

// The picture centred in a drawable area of `width` x `height`. Square pixels take the
// largest whole multiple that fits (a window smaller than the screen shrinks it to fit);
// the 4:3 picture fills the area as far as its shape allows.
PictureRect pictureRect(Aspect aspect, int width, int height);

}  // namespace window
