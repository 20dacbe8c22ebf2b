#include "frontends/terminal/capability_query.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "frontends/terminal/terminal_device.h"

namespace terminal {

TerminalCapabilities detectCapabilities(int fd, ColourChoice choice, std::string& input,
                                        std::chrono::milliseconds timeout) {
  const TerminalDescription terminal = describeTerminalFromEnvironment();
  AnswerScanner scanner;
  if (timeout.count() > 0 && needsQueries(choice, terminal) && writeFully(fd, startupQueries())) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point due = Clock::now() + timeout;
    while (!scanner.complete()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now());
      if (left.count() <= 0) {
        break;
      }
      pollfd ready{fd, POLLIN, 0};
      const int result = ::poll(&ready, 1, static_cast<int>(left.count()));
      if (result < 0 && errno == EINTR) {
        continue;
      }
      if (result <= 0 || (ready.revents & POLLIN) == 0) {
        break;
      }
      std::array<char, 256> bytes{};
      const ssize_t count = ::read(fd, bytes.data(), bytes.size());
      if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
        continue;
      }
      if (count <= 0) {
        break;
      }
      for (ssize_t i = 0; i < count; ++i) {
        scanner.feed(static_cast<uint8_t>(bytes[static_cast<size_t>(i)]));
      }
      input.append(bytes.data(), static_cast<size_t>(count));
    }
  }
  return chooseCapabilities(choice, terminal, scanner.answers());
}

}  // namespace terminal
