#include "core/screens/show_picture.h"

#include "platform/pc.h"

namespace quorbel {

void showPicture(const ScreenImage& picture) {
  const auto* source = reinterpret_cast<const uint8_t*>(picture.data());
  uint8_t* target = platform::colourTextBuffer();
  for (uint16_t i = 0; i < platform::TextBufferBytes; ++i) {
    target[i] = source[i];
  }
}

}  // namespace quorbel
