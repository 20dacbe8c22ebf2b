// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/render/key_script.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <string>

#include "platform/text_mode.h"

namespace render {

namespace {

using headless::Input;
namespace scan = platform::scan;

// Turns a key script into keyboard inputs, giving up at the first word it can't place. The parser
// cuts the text at spaces and hands each word to a lookup, which tries Break, the table of named
// keys, F1 to F10 and last a single printable character. A table entry's flag decides whether its
// code becomes an extended key or a plain character.
struct NamedKey {
  std::string_view name;
  bool extended;
  uint8_t code;  // the character code, or the scan code of an extended key
};

// F11 and F12 are listed here because functionKey only counts on from F1 as far as F10.
constexpr std::array NamedKeys{
    NamedKey{"space", false, ' '},
    NamedKey{"enter", false, platform::EnterCode},
    NamedKey{"esc", false, platform::EscCode},
    NamedKey{"escape", false, platform::EscCode},
    NamedKey{"tab", false, '\t'},
    NamedKey{"backspace", false, platform::control::Backspace},
    NamedKey{"up", true, scan::Up},
    NamedKey{"down", true, scan::Down},
    NamedKey{"left", true, scan::Left},
    NamedKey{"right", true, scan::Right},
    NamedKey{"pgup", true, scan::PgUp},
    NamedKey{"pgdn", true, scan::PgDn},
    NamedKey{"home", true, scan::Home},
    NamedKey{"end", true, scan::End},
    NamedKey{"ins", true, scan::Ins},
    NamedKey{"del", true, scan::Del},
    NamedKey{"f11", true, scan::F11},
    NamedKey{"f12", true, scan::F12},
};

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values, which a plain char above 0x7F can have, hence the
    // casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// F1 to F10 are scan codes 59 to 68.
bool functionKey(std::string_view name, uint8_t& scanCode) {
  // At most two digits may follow the letter, so the number stays below 100. A lone F is too short
  // and ends up as a character.
  if (name.size() < 2 || name.size() > 3 || (name[0] != 'F' && name[0] != 'f')) {
    return false;
  }
  int number = 0;
  for (const char digit : name.substr(1)) {
    if (digit < '0' || digit > '9') {
      return false;
    }
    number = number * 10 + (digit - '0');
  }
  if (number < 1 || number > 10) {
    return false;
  }
  // F10 gives 59 + 10 - 1 = 68.
  scanCode = static_cast<uint8_t>(scan::F1 + number - 1);
  return true;
}

bool inputOf(std::string_view name, Input& input) {
  if (sameName(name, "break")) {
    input = Input::breakKey();
    return true;
  }
  for (const NamedKey& key : NamedKeys) {
    if (sameName(name, key.name)) {
      input = key.extended ? Input::extended(key.code) : Input::character(key.code);
      return true;
    }
  }
  if (uint8_t scanCode = 0; functionKey(name, scanCode)) {
    input = Input::extended(scanCode);
    return true;
  }
  // Control codes, DEL and bytes beyond ASCII are refused. Case is kept here, so q and Q are
  // different inputs.
  if (name.size() == 1 && name[0] > ' ' && name[0] < 0x7F) {
    input = Input::character(static_cast<uint8_t>(name[0]));
    return true;
  }
  return false;
}

}  // namespace

KeyScript parseKeyScript(std::string_view text) {
  KeyScript script;
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    // The last word has no space after it; find then returns npos, which min cuts down to the
    // text's length.
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view name = text.substr(at, end - at);
    Input input;
    if (!inputOf(name, input)) {
      script.error = "unknown key '" + std::string(name) + "'";
      // Words already accepted are dropped too, so a failed script never yields a partial list of
      // keys.
      script.inputs.clear();
      script.names.clear();
      return script;
    }
    script.inputs.push_back(input);
    script.names.emplace_back(name);
    at = end;
  }
  return script;
}

}  // namespace render
