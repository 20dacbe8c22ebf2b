// SPDX-License-Identifier: GPL-2.0-or-later
// How to open each terminal emulator the screen tests use on an X display: a window of
// 80x25 cells with a known title, a fixed font, no configuration of the user's, and a
// shell script of the test's running inside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "spawned_program.h"

namespace e2e {

enum class TerminalSetup {
  Xterm,
  RxvtUnicode,
  St,
  Mlterm,
  Sakura,  // VTE
  Kitty,
  Alacritty,
  TmuxInXterm,
  ScreenInXterm,
};

// A short name for test names and messages: "xterm", "tmux_in_xterm", ...
std::string nameOf(TerminalSetup setup);

// The first program the set-up needs that was not found when the tests were built.
std::optional<std::string> missingProgramOf(TerminalSetup setup);

struct TerminalLaunch {
  std::vector<std::string> argv;
  SpawnOptions options;
};

// Opens `setup` on `display` titled `title`, running `sh script`. `directory` is the
// current directory and stands in for the home, configuration and runtime directories,
// so that nothing of the user's is read and every socket is the test's own.
TerminalLaunch launchOf(TerminalSetup setup, const std::string& display, const std::string& title,
                        const std::filesystem::path& script, const std::filesystem::path& directory);

}  // namespace e2e
