// SPDX-License-Identifier: GPL-2.0-or-later
// The three full-screen pictures of the show, built into the program.
#pragma once

#include "core/screens/screen_image.h"

namespace quorbel {

extern const ScreenImage TitlePicture;
extern const ScreenImage LogoPicture;
extern const ScreenImage InfoPicture;

}  // namespace quorbel
