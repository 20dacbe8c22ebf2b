// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/window/vga_window.h"

#include <algorithm>

#include "frontends/window/lost_window.h"

namespace window {

namespace {

constexpr int ScreenWidth = static_cast<int>(raster::ScreenWidth);
constexpr int ScreenHeight = static_cast<int>(raster::ScreenHeight);
constexpr int ScreenPitch = ScreenWidth * 3;
// Red, green, blue and a pad byte in memory: four-byte pixels the renderer takes without
// converting them, unlike three-byte ones (measured with Mesa's software renderer).
constexpr Uint32 PaddedPixelFormat =
    SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_XBGR8888 : SDL_PIXELFORMAT_RGBX8888;
// How long the opening waits for the window manager to tell its frame, and how often it looks.
constexpr Uint32 FrameWaitMs = 300;
constexpr Uint32 FramePollMs = 10;

}  // namespace

VgaWindow::~VgaWindow() {
  if (windowLost()) {
    // Destroyed from outside: every call on it would fail, and SDL's teardown gives the
    // error back to Xlib's handler, which ends the process. The process ends anyway.
    return;
  }
  destroyTextures();
  if (renderer_ != nullptr) {
    SDL_DestroyRenderer(renderer_);
  }
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
  }
  SDL_Quit();
}

bool VgaWindow::open(Aspect aspect, unsigned scale, std::string& error) {
  aspect_ = aspect;
  lastScreen_.assign(raster::ScreenPixels, platform::Rgb8{0, 0, 0});
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    usable = {0, 0, pictureWidth(aspect), pictureHeight(aspect)};
  }
  const PictureSize size = openingSize(aspect, scale, usable.w, usable.h);
  opening_ = {openingScale(aspect, scale, usable.w, usable.h), size, usable.w, usable.h};
  // High-DPI: the picture is laid out in the display's own pixels (the renderer's output
  // size), so that square pixels stay whole multiples where the desktop scales windows.
  // Hidden until the renderer stands: an OpenGL renderer makes SDL destroy and create the
  // window again, which would flash a first window on the screen and away.
  window_ = SDL_CreateWindow("Quorbel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, leastWindowSize(aspect).width, leastWindowSize(aspect).height);
  // No vsync: the host presents at the machine's refreshes, and only when the picture changed.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
  if (renderer_ == nullptr) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ == nullptr || !createScreenTexture()) {
    error = SDL_GetError();
    return false;
  }
  SDL_ShowWindow(window_);
  fitWithFrame(usable, scale);
  watchForLostWindow(window_);
  SDL_StartTextInput();
  return true;
}

void VgaWindow::fitWithFrame(const SDL_Rect& usable, unsigned scale) {
  // The window manager tells its frame once it has framed the window (X11: the
  // _NET_FRAME_EXTENTS property, which SDL reads as its events come in); without one, or
  // where SDL cannot tell, there is none. Waited for a little while at most: without a
  // window manager it never comes.
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  const Uint32 start = SDL_GetTicks();
  while (true) {
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
      return;
    }
    if (top + left + bottom + right > 0 || SDL_GetTicks() - start >= FrameWaitMs) {
      break;
    }
    SDL_PumpEvents();
    SDL_Delay(FramePollMs);
  }
  const int roomWidth = usable.w - left - right;
  const int roomHeight = usable.h - top - bottom;
  const PictureSize size = openingSize(aspect_, scale, roomWidth, roomHeight);
  opening_.scale = openingScale(aspect_, scale, roomWidth, roomHeight);
  opening_.roomWidth = roomWidth;
  opening_.roomHeight = roomHeight;
  if (size.width >= opening_.size.width) {
    return;
  }
  opening_.size = size;
  SDL_SetWindowSize(window_, size.width, size.height);
  SDL_SetWindowPosition(window_, usable.x + (roomWidth - size.width) / 2 + left,
                        usable.y + (roomHeight - size.height) / 2 + top);
}

bool VgaWindow::createScreenTexture() {
  screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, ScreenWidth, ScreenHeight);
  if (screen_ == nullptr) {
    return false;
  }
  SDL_SetTextureScaleMode(screen_, SDL_ScaleModeNearest);
  return true;
}

void VgaWindow::destroyTextures() {
  if (picture_ != nullptr) {
    SDL_DestroyTexture(picture_);
    picture_ = nullptr;
  }
  if (screen_ != nullptr) {
    SDL_DestroyTexture(screen_);
    screen_ = nullptr;
  }
}

void VgaWindow::show(raster::ScreenPixelsView pixels) {
  if (screen_ == nullptr) {
    return;
  }
  std::copy(pixels.begin(), pixels.end(), lastScreen_.begin());
  shown_ = true;
  screenStale_ = true;
  pictureStale_ = true;
  redraw();
}

void VgaWindow::recreateTextures(raster::ScreenPixelsView pixels) {
  destroyTextures();
  if (createScreenTexture() && shown_) {
    show(pixels);
  }
}

SDL_Texture* VgaWindow::uploadedScreen() {
  if (screenStale_) {
    SDL_UpdateTexture(screen_, nullptr, lastScreen_.data(), ScreenPitch);
    screenStale_ = false;
  }
  return screen_;
}

SDL_Texture* VgaWindow::preparedPicture(const PictureRect& rect) {
  const auto width = static_cast<size_t>(rect.width);
  const auto height = static_cast<size_t>(rect.height);
  if (picture_ == nullptr || resampler_.width() != width || resampler_.height() != height) {
    if (picture_ != nullptr) {
      SDL_DestroyTexture(picture_);
    }
    picture_ = SDL_CreateTexture(renderer_, PaddedPixelFormat, SDL_TEXTUREACCESS_STREAMING, rect.width, rect.height);
    if (picture_ == nullptr) {
      return nullptr;
    }
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    resampler_.prepare(width, height, raster::AreaResampler::Layout::PaddedPixel);
    pictureStale_ = true;
  }
  if (pictureStale_) {
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(picture_, nullptr, &texels, &pitch) != 0) {
      return nullptr;
    }
    resampler_.resample(std::span<const platform::Rgb8, raster::ScreenPixels>{lastScreen_.data(), raster::ScreenPixels},
                        static_cast<uint8_t*>(texels), static_cast<size_t>(pitch));
    SDL_UnlockTexture(picture_);
    pictureStale_ = false;
  }
  return picture_;
}

void VgaWindow::redraw() {
  if (!shown_) {
    return;  // nothing to show yet: the texture holds no screen
  }
  if (windowLost()) {
    return;  // destroyed from outside: nothing to draw on, and the show is ending
  }
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const PictureRect picture = pictureRect(aspect_, width, height);
  const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
  // The 4:3 picture stretches lines by a fraction: resampled by area, every line keeps the
  // same height. Where the renderer cannot hold it, lines are repeated unevenly instead.
  SDL_Texture* source = nullptr;
  if (aspect_ == Aspect::FourByThree && picture.width > 0 && picture.height > 0) {
    source = preparedPicture(picture);
  }
  if (source == nullptr) {
    source = uploadedScreen();
  }
  // Bars beside the picture are black; a picture that covers the whole window needs no
  // clear first, which a software renderer would pay for at every pixel.
  if (picture.width < width || picture.height < height) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_);
  }
  SDL_RenderCopy(renderer_, source, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

void VgaWindow::toggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // The pointer would stand in the middle of the screen; in a window it stays, to reach
  // the window's frame.
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  redraw();
}

}  // namespace window
