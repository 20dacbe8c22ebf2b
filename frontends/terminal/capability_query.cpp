// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/terminal/capability_query.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "frontends/terminal/bounded_write.h"
#include "frontends/terminal/key_decoder.h"

namespace terminal {

namespace {

using Clock = std::chrono::steady_clock;

// Sends `queries` and reads until the terminal's DA1 answers number `rounds`, or until
// `timeout` passed. The answers are the decoder's.
void exchange(int fd, std::string_view queries, unsigned rounds, std::chrono::milliseconds timeout, KeyDecoder& decoder,
              std::string& input) {
  if (writeBounded(fd, queries) != WriteOutcome::Complete) {
    return;
  }
  const Clock::time_point due = Clock::now() + timeout;
  while (decoder.answers().deviceAttributesAnswers < rounds) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now());
    if (left.count() <= 0) {
      return;
    }
    pollfd ready{fd, POLLIN, 0};
    const int result = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (result < 0 && errno == EINTR) {
      continue;
    }
    if (result <= 0 || (ready.revents & POLLIN) == 0) {
      return;
    }
    std::array<char, 256> bytes{};
    const ssize_t count = ::read(fd, bytes.data(), bytes.size());
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    }
    if (count <= 0) {
      return;
    }
    // No expiry while answers are due: an answer split across reads stays one answer.
    for (ssize_t i = 0; i < count; ++i) {
      (void)decoder.feed(static_cast<uint8_t>(bytes[static_cast<size_t>(i)]));
    }
    input.append(bytes.data(), static_cast<size_t>(count));
  }
}

}  // namespace

Detection detectCapabilities(int fd, ColourChoice choice, std::string& input, std::chrono::milliseconds timeout) {
  Detection detection;
  detection.terminal = describeTerminalFromEnvironment();
  if (isLinuxConsole(detection.terminal)) {
    detection.terminal.linuxConsole = linuxConsoleKind(fd);
  }
  if (timeout.count() > 0 && needsQueries(detection.terminal)) {
    detection.asked = true;
    KeyDecoder decoder;
    exchange(fd, startupQueries(), 1, timeout, decoder, input);
    detection.firstAnswers = decoder.answers();
    const QueryAnswers& first = detection.firstAnswers;
    const bool paletteWanted = choice == ColourChoice::Auto || choice == ColourChoice::Palette;
    if (paletteWanted && first.deviceAttributesAnswers > 0 && first.slots[1] && first.slots[2]) {
      exchange(fd, paletteCheckQueries(), 2, timeout, decoder, input);
      detection.secondAnswers = decoder.answers();
      detection.paletteCheck = judgePaletteCheck(detection.secondAnswers);
      (void)writeBounded(fd, paletteCheckRestore(first));
    }
  }
  detection.decision = chooseCapabilities(choice, detection.terminal, detection.firstAnswers, detection.paletteCheck);
  return detection;
}

}  // namespace terminal
