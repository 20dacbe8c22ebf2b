// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/screens/screen_image.h"

namespace quorbel {

// One straight copy of the picture into the colour text buffer; nothing else changes.
void showPicture(const ScreenImage& picture);

}  // namespace quorbel
