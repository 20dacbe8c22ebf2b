// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzzes the terminal's key decoder with any byte stream, with expiries of its timers
// between bytes. Crashes, undefined behaviour and out-of-range container access are the
// faults looked for (the build checks standard containers' bounds), and a timer outside
// the decoder's three periods.
//
// The input is read front to back, so that a seed reads as the terminal sent it: 0xFF
// followed by an odd byte stands for a pause long enough to expire; any other byte is fed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "frontends/terminal/key_decoder.h"

namespace {

void checkTimer(const terminal::KeyDecoder& decoder) {
  using terminal::KeyDecoder;
  const int timeout = decoder.pendingTimeoutMs();
  if (timeout != -1 && timeout != KeyDecoder::LoneEscapeMs && timeout != KeyDecoder::UnfinishedSequenceMs &&
      timeout != KeyDecoder::UnfinishedAnswerMs) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  terminal::KeyDecoder decoder;
  for (size_t at = 0; at < size; ++at) {
    if (data[at] == 0xFF && at + 1 < size && (data[at + 1] & 1U) != 0) {
      ++at;
      (void)decoder.expire();
    } else {
      (void)decoder.feed(data[at]);
    }
    checkTimer(decoder);
  }
  // However the stream ended, two expiries leave nothing pending.
  (void)decoder.expire();
  (void)decoder.expire();
  if (decoder.pendingTimeoutMs() != -1) {
    std::abort();
  }
  return 0;
}
