// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/window/key_mapping.h"

#include "charsets/cp437.h"
#include "charsets/utf8.h"
#include "platform/text_mode.h"

namespace window {

namespace {

using platform::KeyStroke;

constexpr KeyAction key(KeyStroke stroke) { return {KeyAction::Kind::Key, stroke}; }
constexpr KeyAction extended(uint8_t scanCode) { return key(KeyStroke::extended(scanCode)); }

// Keys that type no text: SDL reports no text for them, so the key itself is the keystroke.
KeyAction editingKey(SDL_Keycode code) {
  namespace scan = platform::scan;
  switch (code) {
    case SDLK_ESCAPE:
      return key(KeyStroke::character(platform::EscCode));
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return key(KeyStroke::character(platform::EnterCode));
    case SDLK_BACKSPACE:
      return key(KeyStroke::character(platform::control::Backspace));
    case SDLK_TAB:
      return key(KeyStroke::character('\t'));
    case SDLK_UP:
      return extended(scan::Up);
    case SDLK_DOWN:
      return extended(scan::Down);
    case SDLK_LEFT:
      return extended(scan::Left);
    case SDLK_RIGHT:
      return extended(scan::Right);
    case SDLK_PAGEUP:
      return extended(scan::PgUp);
    case SDLK_PAGEDOWN:
      return extended(scan::PgDn);
    case SDLK_HOME:
      return extended(scan::Home);
    case SDLK_END:
      return extended(scan::End);
    case SDLK_INSERT:
      return extended(scan::Ins);
    case SDLK_DELETE:
      return extended(scan::Del);
    case SDLK_F12:
      return extended(scan::F12);
    default:
      break;
  }
  if (code >= SDLK_F1 && code <= SDLK_F10) {
    return extended(static_cast<uint8_t>(scan::F1 + (code - SDLK_F1)));
  }
  return {};
}

// With Num Lock off the keypad is the cursor block; with it on SDL reports its digits as text.
KeyAction keypadKey(SDL_Keycode code) {
  switch (code) {
    case SDLK_KP_8:
      return editingKey(SDLK_UP);
    case SDLK_KP_2:
      return editingKey(SDLK_DOWN);
    case SDLK_KP_4:
      return editingKey(SDLK_LEFT);
    case SDLK_KP_6:
      return editingKey(SDLK_RIGHT);
    case SDLK_KP_9:
      return editingKey(SDLK_PAGEUP);
    case SDLK_KP_3:
      return editingKey(SDLK_PAGEDOWN);
    case SDLK_KP_7:
      return editingKey(SDLK_HOME);
    case SDLK_KP_1:
      return editingKey(SDLK_END);
    case SDLK_KP_0:
      return editingKey(SDLK_INSERT);
    case SDLK_KP_PERIOD:
      return editingKey(SDLK_DELETE);
    default:
      return {};
  }
}

}  // namespace

KeyAction actionForKeyDown(SDL_Keycode code, uint16_t modifiers) {
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  if (code == SDLK_F11 || (alt && (code == SDLK_RETURN || code == SDLK_KP_ENTER))) {
    return {KeyAction::Kind::ToggleFullScreen, {}};
  }
  if (ctrl && (code == SDLK_c || code == SDLK_PAUSE)) {
    return {KeyAction::Kind::Break, {}};
  }
  // Ctrl with a letter types its control code, as on the PC; SDL reports no text for it.
  if (ctrl && !alt && code >= SDLK_a && code <= SDLK_z) {
    return key(KeyStroke::character(static_cast<uint8_t>(code - SDLK_a + 1)));
  }
  // The two keys whose BIOS code depends on a modifier and that SDL reports no text for.
  if (ctrl && !alt && code == SDLK_SPACE) {
    return extended(platform::scan::CtrlAt);
  }
  if ((modifiers & KMOD_SHIFT) != 0 && code == SDLK_TAB) {
    return extended(platform::scan::ShiftTab);
  }
  if ((modifiers & KMOD_NUM) == 0) {
    if (const KeyAction keypad = keypadKey(code); keypad.kind != KeyAction::Kind::None) {
      return keypad;
    }
  }
  return editingKey(code);
}

size_t keystrokesForText(const char* utf8, std::span<platform::KeyStroke> out) {
  utf8::Decoder decoder;
  size_t count = 0;
  for (const char* byte = utf8; *byte != '\0' && count < out.size();) {
    const utf8::Decoder::Status status = decoder.feed(static_cast<uint8_t>(*byte));
    // A byte that cuts an open sequence short begins the next one: it is fed again.
    if (status != utf8::Decoder::Status::Interrupted) {
      ++byte;
    }
    if (status == utf8::Decoder::Status::Complete) {
      if (const auto typed = cp437::typedByteFor(decoder.codePoint())) {
        out[count++] = KeyStroke::character(*typed);
      }
    }
  }
  return count;
}

}  // namespace window
