// SPDX-License-Identifier: GPL-2.0-or-later
// Output that cannot hold the show: a write waits for a slow reader, but not for one that
// stopped taking bytes (a frozen link, a hung emulator), and not past a signal that ends
// the show. The signal is left pending for the host to act on.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <string_view>

namespace frontend {

struct WriteLimits {
  // The reader took nothing for this long: it stopped. Two refreshes would do for a
  // terminal at rest, but an emulator busy drawing a full screen on a loaded machine
  // pauses its reads for longer.
  std::chrono::milliseconds stall{100};
  // However slowly the bytes go, no write waits longer than this.
  std::chrono::milliseconds whole{2000};
};

enum class WriteOutcome : uint8_t {
  Complete,
  Stalled,      // the reader stopped, or the whole limit passed: the rest was dropped
  Interrupted,  // a signal that ends the show arrived: the rest was dropped
  Failed,       // the descriptor gave an error (a terminal hung up, a closed pipe)
};

// The signals that end the show, as the host that catches them keeps them.
struct StopSignals {
  // The mask to wait with, which lets them in; null: the mask in force.
  const sigset_t* waitMask = nullptr;
  // Whether one came; null: the host catches none.
  bool (*pending)() = nullptr;
};

// Writes `bytes` to `fd`, blocking or not, retrying after EINTR and short writes. The
// waits let in the stop signals, so that one ends them.
WriteOutcome writeBounded(int fd, std::string_view bytes, WriteLimits limits = {}, StopSignals stop = {});

}  // namespace frontend
