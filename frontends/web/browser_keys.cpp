// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/web/browser_keys.h"

#include <array>
#include <optional>

#include "charsets/cp437.h"
#include "charsets/utf8.h"
#include "platform/text_mode.h"

namespace web {

namespace {

using platform::KeyStroke;

struct NamedKey {
  std::string_view name;
  KeyStroke stroke;
};

// F11 and F12 stay with the browser (full screen, developer tools); the show needs neither.
constexpr std::array<NamedKey, 24> NamedKeys{{
    {"Escape", KeyStroke::character(platform::EscCode)},
    {"Enter", KeyStroke::character(platform::EnterCode)},
    {"Backspace", KeyStroke::character(platform::control::Backspace)},
    {"Tab", KeyStroke::character('\t')},
    {"ArrowUp", KeyStroke::extended(platform::scan::Up)},
    {"ArrowDown", KeyStroke::extended(platform::scan::Down)},
    {"ArrowLeft", KeyStroke::extended(platform::scan::Left)},
    {"ArrowRight", KeyStroke::extended(platform::scan::Right)},
    {"PageUp", KeyStroke::extended(platform::scan::PgUp)},
    {"PageDown", KeyStroke::extended(platform::scan::PgDn)},
    {"Home", KeyStroke::extended(platform::scan::Home)},
    {"End", KeyStroke::extended(platform::scan::End)},
    {"Insert", KeyStroke::extended(platform::scan::Ins)},
    {"Delete", KeyStroke::extended(platform::scan::Del)},
    {"F1", KeyStroke::extended(platform::scan::F1 + 0)},
    {"F2", KeyStroke::extended(platform::scan::F1 + 1)},
    {"F3", KeyStroke::extended(platform::scan::F1 + 2)},
    {"F4", KeyStroke::extended(platform::scan::F1 + 3)},
    {"F5", KeyStroke::extended(platform::scan::F1 + 4)},
    {"F6", KeyStroke::extended(platform::scan::F1 + 5)},
    {"F7", KeyStroke::extended(platform::scan::F1 + 6)},
    {"F8", KeyStroke::extended(platform::scan::F1 + 7)},
    {"F9", KeyStroke::extended(platform::scan::F1 + 8)},
    {"F10", KeyStroke::extended(platform::scan::F1 + 9)},
}};

// The one character `key` holds, or nothing when it holds a name or several characters.
std::optional<char32_t> singleCharacter(std::string_view key) {
  const utf8::DecodedText decoded = utf8::decode(key);
  if (decoded.invalidAt || decoded.codePoints.size() != 1) {
    return std::nullopt;
  }
  return decoded.codePoints.front();
}

bool isBreak(std::string_view key, std::string_view code, uint32_t modifiers) {
  const bool control = (modifiers & Control) != 0;
  // Ctrl-Break reaches the page as "Cancel" (Ctrl turns Pause into Cancel) or as Pause.
  if (key == "Cancel" || (control && code == "Pause")) {
    return true;
  }
  // By physical key, so that Ctrl-C breaks on every layout; Ctrl-Alt is AltGr on some.
  return control && (modifiers & (Alt | Meta)) == 0 && (code == "KeyC" || key == "c" || key == "C");
}

}  // namespace

BrowserKey translateBrowserKey(std::string_view key, std::string_view code, uint32_t modifiers) {
  if (isBreak(key, code, modifiers)) {
    return {BrowserKey::Kind::Break, {}};
  }
  // Other shortcuts (Ctrl-R, Ctrl-L, Alt-Left, Cmd-anything) stay with the browser. AltGr
  // arrives as Ctrl and Alt together and types characters.
  const bool altGraph = (modifiers & Control) != 0 && (modifiers & Alt) != 0;
  if ((modifiers & Meta) != 0 || (((modifiers & (Control | Alt)) != 0) && !altGraph)) {
    return {};
  }
  for (const NamedKey& named : NamedKeys) {
    if (named.name == key) {
      return {BrowserKey::Kind::Key, named.stroke};
    }
  }
  const std::optional<char32_t> typed = singleCharacter(key);
  if (!typed) {
    return {};
  }
  if (const auto byte = cp437::typedByteFor(*typed)) {
    return {BrowserKey::Kind::Key, KeyStroke::character(*byte)};
  }
  return {};
}

}  // namespace web
