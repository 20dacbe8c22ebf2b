// Fuzzes the terminal's key decoder with any byte stream, with expiries of the lone-Esc and
// unfinished-sequence timers between bytes. Crashes, undefined behaviour and out-of-range
// container access are the faults looked for (the build checks standard containers'
// bounds), and a timer outside the decoder's two periods.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>

#include "frontends/terminal/key_decoder.h"

namespace {

void checkTimer(const terminal::KeyDecoder& decoder) {
  const int timeout = decoder.pendingTimeoutMs();
  if (timeout != -1 && timeout != terminal::KeyDecoder::LoneEscapeMs &&
      timeout != terminal::KeyDecoder::UnfinishedSequenceMs) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  terminal::KeyDecoder decoder;
  while (input.remaining_bytes() > 0) {
    const auto byte = input.ConsumeIntegral<uint8_t>();
    // A byte that follows a 0xFF marker byte stands for a pause long enough to expire.
    if (byte == 0xFF && input.ConsumeBool()) {
      (void)decoder.expire();
    } else {
      (void)decoder.feed(byte);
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
