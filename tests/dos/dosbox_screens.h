// SPDX-License-Identifier: GPL-2.0-or-later
// DOSBox's window against the frames the emulated machine shows, within what DOSBox's
// 16-bit colour and its own VGA font allow.
#pragma once

#include <string>
#include <vector>

#include "platform/emulated/frame.h"
#include "tests/dos/dosbox_session.h"

namespace dosbox {

// Empty when the screenshot shows the frame as our renderer draws it; otherwise the first
// cells that differ.
std::string screenDifference(const platform::Frame& frame, const Screenshot& seen);

// Polls screenshots until one shows one of `frames`; the last difference otherwise.
std::string waitForScreen(const Session& session, const std::vector<platform::Frame>& frames);
inline std::string waitForScreen(const Session& session, const platform::Frame& frame) {
  return waitForScreen(session, std::vector<platform::Frame>{frame});
}

}  // namespace dosbox
