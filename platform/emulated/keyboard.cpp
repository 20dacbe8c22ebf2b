// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/emulated/keyboard.h"

namespace platform {

// Keystrokes queue in a ring: press fills the slot count_ places past head_, take empties the one
// at head_, and both wrap at Capacity.
bool Keyboard::press(KeyStroke key) {
  if (count_ == Capacity) {
    return false;
  }
  keys_[(head_ + count_) % Capacity] = key;
  ++count_;
  return true;
}

KeyStroke Keyboard::take() {
  if (count_ == 0) {
    return {};
  }
  const KeyStroke key = keys_[head_];
  head_ = (head_ + 1) % Capacity;
  --count_;
  return key;
}

}  // namespace platform
