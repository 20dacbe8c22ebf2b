// SPDX-License-Identifier: GPL-2.0-or-later
// SDL's keyboard events as the BIOS delivers them: keys by their BIOS codes, typed text as
// code page 437 bytes, Ctrl-C and Ctrl-Break as the break key. Pure: no window, no clock.
#pragma once

#include <SDL_keyboard.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/emulated/keyboard.h"

namespace window {

struct KeyAction {
  enum class Kind : uint8_t {
    None,  // left to the text that SDL reports for it, or not a key of the PC's keyboard
    Key,
    Break,
    ToggleFullScreen,
  };
  Kind kind = Kind::None;
  platform::KeyStroke key{};

  friend bool operator==(const KeyAction&, const KeyAction&) = default;
};

KeyAction actionForKeyDown(SDL_Keycode code, uint16_t modifiers);

// The keystrokes of one piece of typed text (UTF-8), at most out.size(); characters that
// code page 437 has no glyph for are dropped. Returns how many were written.
size_t keystrokesForText(const char* utf8, std::span<platform::KeyStroke> out);

}  // namespace window
