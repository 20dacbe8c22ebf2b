// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS keyboard: a type-ahead buffer of keystrokes and the Ctrl-Break flag.
// An extended key is stored as ExtendedKeyCode (0) plus its scan code, as the BIOS
// delivers it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/text_mode.h"

namespace platform {

struct KeyStroke {
  uint8_t code;      // character code, ExtendedKeyCode for an extended key
  uint8_t scanCode;  // meaningful for extended keys only

  static constexpr KeyStroke character(uint8_t code) { return {code, 0}; }
  static constexpr KeyStroke extended(uint8_t scanCode) { return {ExtendedKeyCode, scanCode}; }
  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

class Keyboard {
 public:
  // Far more than the BIOS's 15 keystrokes: a person typing ahead during a long fade
  // should never lose a key.
  static constexpr size_t Capacity = 256;

  // False when the buffer is full and the key was dropped.
  bool press(KeyStroke key);
  bool hasKey() const { return count_ != 0; }
  size_t pending() const { return count_; }
  KeyStroke take();
  void clear() { head_ = count_ = 0; }

  void markBreak() { breakMarked_ = true; }
  bool breakMarked() const { return breakMarked_; }
  void clearBreak() { breakMarked_ = false; }

 private:
  std::array<KeyStroke, Capacity> keys_{};
  size_t head_ = 0;
  size_t count_ = 0;
  bool breakMarked_ = false;
};

}  // namespace platform
