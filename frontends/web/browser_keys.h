// SPDX-License-Identifier: GPL-2.0-or-later
// The page's keyboard: a browser's keydown event, as its `key` and `code` strings and its
// modifier keys, turned into what a PC keyboard would have given the BIOS.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/emulated/keyboard.h"

namespace web {

// The bits of the modifiers argument, as the page passes them.
enum Modifier : uint32_t { Shift = 1, Control = 2, Alt = 4, Meta = 8 };

struct BrowserKey {
  enum class Kind : uint8_t {
    Ignored,  // the browser keeps it: a shortcut, a lone modifier, a key a PC does not have
    Key,      // a keystroke for the type-ahead buffer
    Break,    // Ctrl-C or Ctrl-Break
  };
  Kind kind = Kind::Ignored;
  platform::KeyStroke stroke{};

  friend bool operator==(const BrowserKey&, const BrowserKey&) = default;
};

// `key` is KeyboardEvent.key (UTF-8): a named key such as "ArrowUp" or the character typed;
// `code` is KeyboardEvent.code, the physical key ("KeyC", "Pause").
BrowserKey translateBrowserKey(std::string_view key, std::string_view code, uint32_t modifiers);

}  // namespace web
