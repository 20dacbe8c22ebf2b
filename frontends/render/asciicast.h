// SPDX-License-Identifier: GPL-2.0-or-later
// The whole show as an asciicast (version 2, asciinema's recording format): every change
// of the screen as the terminal output that draws it, in 24-bit colour, at the machine time
// it happened, and every key as the input a terminal would have sent for it. A recording
// of the virtual clock, so its timing is exact and the same on every run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frontends/render/show_movie.h"
#include "platform/emulated/keyboard.h"

namespace render {

// What a terminal sends for `key`: the character itself, or xterm's sequence for an
// extended key (ctlseqs, "PC-Style Function Keys"); empty for a key it has none for.
std::string terminalInputFor(const platform::KeyStroke& key);

// `movie` holds a frame for every refresh, and the machine time of each key press.
std::string asciicastOf(const ShowMovie& movie);

// `text` as a JSON string, quotes included: control characters escaped, UTF-8 as it is.
std::string jsonString(std::string_view text);

}  // namespace render
