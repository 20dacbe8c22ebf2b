// SPDX-License-Identifier: GPL-2.0-or-later
// The window a VGA screen is shown in: one streaming 720x400 texture, scaled by whole
// multiples with nearest-neighbour pixels; or the 4:3 picture of a VGA monitor, resampled
// on the CPU at the size it is shown and copied 1:1, so that every screen pixel keeps an
// even size in one pass (a software renderer spends far more on a second pass).
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "frontends/raster/area_resampler.h"
#include "frontends/raster/screen_raster.h"
#include "frontends/window/picture_geometry.h"

namespace window {

class VgaWindow {
 public:
  VgaWindow() = default;
  ~VgaWindow();
  VgaWindow(const VgaWindow&) = delete;
  VgaWindow& operator=(const VgaWindow&) = delete;

  // False with `error` set when no window can be opened. `scale` 0 picks the largest size
  // that fits the display's work area (its usable bounds, less the window manager's frame
  // around the window) as openingSize does; a larger `scale` is capped to what fits.
  bool open(Aspect aspect, unsigned scale, std::string& error);

  // The whole multiple that fits (the cap on a requested scale), the size the window
  // opened at, and the room it had to fit in.
  struct Opening {
    int scale;
    PictureSize size;
    int roomWidth;
    int roomHeight;
  };
  const Opening& opening() const { return opening_; }

  // Shows the screen; the window keeps it until the next call.
  void show(raster::ScreenPixelsView pixels);
  // Draws the last shown screen again, at the window's current size.
  void redraw();
  // The renderer lost its textures (a graphics device reset): make them again from the
  // last shown screen.
  void recreateTextures(raster::ScreenPixelsView pixels);
  void toggleFullScreen();

 private:
  bool createScreenTexture();
  // The screen texture, holding the last shown screen.
  SDL_Texture* uploadedScreen();
  // The 4:3 picture of the last shown screen at the size of `rect`; null where the
  // renderer cannot hold a texture that large.
  SDL_Texture* preparedPicture(const PictureRect& rect);
  void destroyTextures();

  // After the window is shown the window manager's frame is known: a window that does not
  // fit with it is opened again one size smaller, or more.
  void fitWithFrame(const SDL_Rect& usable, unsigned scale);

  Aspect aspect_ = Aspect::FourByThree;
  Opening opening_{1, {0, 0}, 0, 0};
  bool shown_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screen_ = nullptr;
  SDL_Texture* picture_ = nullptr;
  std::vector<platform::Rgb8> lastScreen_;
  raster::AreaResampler resampler_;
  // Whether each texture still waits for the last shown screen.
  bool screenStale_ = false;
  bool pictureStale_ = false;
};

}  // namespace window
