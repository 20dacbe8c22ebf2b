// SPDX-License-Identifier: GPL-2.0-or-later
// Plays the whole show headless on the virtual clock and keeps the screen as it stands at
// every few display refreshes, key waits included: each wait is held for a while, as a
// person would look at it, before the script's key answers it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/emulated/frame.h"
#include "platform/emulated/keyboard.h"
#include "platform/emulated/program_runner.h"

namespace render {

struct MovieFrame {
  platform::Frame frame;
  uint64_t micros;  // machine time at which the screen stood so
};

// What a person does at one key wait: looks for `holdMicros`, then presses `key`.
struct MovieStep {
  uint64_t holdMicros;
  platform::KeyStroke key;
};

// A key the script pressed, and when.
struct MoviePress {
  platform::KeyStroke key;
  uint64_t micros;
};

struct ShowMovie {
  platform::ProgramOutcome outcome;
  std::vector<MovieFrame> frames;   // in time order, one every `sampleRefreshes` refreshes
  std::vector<MoviePress> presses;  // in time order
  uint64_t endMicros;               // machine time at the program's end
  platform::Frame finalScreen;      // the screen the program left, which may have changed
                                    // since the last sample (within the same refresh)
};

// `dataDirectory` holds the Quorbel.dat the viewer pages through. A wait beyond the
// script's steps ends the run (outcome InputExhausted).
ShowMovie captureShowMovie(const std::filesystem::path& dataDirectory, std::span<const MovieStep> script,
                           uint64_t sampleRefreshes);

}  // namespace render
