// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/screens/show_picture.h"

#include "platform/pc.h"

namespace quorbel {

// Copies the picture as raw bytes, since ScreenImage already has the buffer's size and layout.
void showPicture(const ScreenImage& picture) {
  platform::copyToColourTextBuffer(reinterpret_cast<const uint8_t*>(picture.data()), platform::TextBufferBytes);
}

}  // namespace quorbel
