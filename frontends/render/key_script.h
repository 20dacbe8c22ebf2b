// SPDX-License-Identifier: GPL-2.0-or-later
// A key script for a headless run: key names separated by spaces, each answering one of the
// show's key waits in turn, as a person would press them when the show asks for a key.
//   Space Enter Esc Tab Backspace Up Down Left Right PgUp PgDn Home End Ins Del F1..F12
//   Break (Ctrl-Break), or one printable character (q, 7, ...)
// Names are matched in any case; a single character stands for itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontends/headless/scripted_host.h"

namespace render {

struct KeyScript {
  std::vector<headless::Input> inputs;
  std::vector<std::string> names;  // each input's name as written
  std::string error;               // empty when every name was known
};

KeyScript parseKeyScript(std::string_view text);

}  // namespace render
