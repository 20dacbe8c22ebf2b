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
void exchange(int fd, const std::string& queries, unsigned rounds, std::chrono::milliseconds timeout,
              KeyDecoder& decoder, Detection& detection, std::string& input) {
  decoder.queriesSent(queries);
  detection.writes.push_back(queries);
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
    exchange(fd, startupQueries(), 1, timeout, decoder, detection, input);
    detection.firstAnswers = decoder.answers();
    const QueryAnswers& first = detection.firstAnswers;
    // A recording gets no palette unasked, and the check's own change would be recorded.
    const bool paletteWanted =
        (choice == ColourChoice::Auto && !detection.terminal.recorded) || choice == ColourChoice::Palette;
    if (paletteWanted && first.deviceAttributesAnswers > 0 && first.slots[1] && first.slots[2]) {
      exchange(fd, paletteCheckQueries(), 2, timeout, decoder, detection, input);
      detection.secondAnswers = decoder.answers();
      detection.paletteCheck = judgePaletteCheck(detection.secondAnswers);
      detection.writes.push_back(paletteCheckRestore(first));
      (void)writeBounded(fd, detection.writes.back());
    }
  }
  // The check's round asked DA2 as well: which terminal it is, beside its own colours.
  QueryAnswers known = detection.firstAnswers;
  known.secondaryAttributes = detection.secondAnswers.secondaryAttributes;
  detection.decision = chooseCapabilities(choice, detection.terminal, known, detection.paletteCheck);
  detection.encoding = chooseEncoding(detection.terminal, detection.firstAnswers);
  detection.decision.capabilities.utf8 = detection.encoding.utf8;
  detection.decision.capabilities.decSpecialGraphics = detection.encoding.decSpecialGraphics;
  return detection;
}

}  // namespace terminal
