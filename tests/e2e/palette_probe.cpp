// SPDX-License-Identifier: GPL-2.0-or-later
// Asks the controlling terminal for the colours of palette slots 0 to 15 and prints what
// it answered, one line per slot: "N rgb:RRRR/GGGG/BBBB", or "N -" for a slot without an
// answer. The tests run it in a terminal before and after the show and compare the two.
//
// Every query is followed by DA1 (CSI c), which every terminal answers, and answers come
// in order: DA1's answer ends the wait, so a terminal that keeps its palette to itself
// costs no timeout. An OSC 4 answer ends with BEL, ESC \ or, in rxvt-unicode, with a
// lone ESC that the next answer's ESC follows.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int SlotCount = 16;
constexpr auto AnswerLimit = std::chrono::seconds(5);

std::string paletteQueries() {
  std::string queries;
  for (int slot = 0; slot < SlotCount; ++slot) {
    queries += "\x1b]4;" + std::to_string(slot) + ";?\x1b\\";
  }
  queries += "\x1b[c";
  return queries;
}

// DA1's answer: CSI ? parameters c.
bool holdsDeviceAttributes(const std::string& input) {
  const size_t start = input.find("\x1b[?");
  return start != std::string::npos && input.find('c', start) != std::string::npos;
}

// Slot number to colour text for every "ESC ] 4 ; N ; rgb:..." in `input`.
std::map<int, std::string> answeredSlots(const std::string& input) {
  std::map<int, std::string> slots;
  const std::string lead = "\x1b]4;";
  for (size_t at = input.find(lead); at != std::string::npos; at = input.find(lead, at + 1)) {
    const size_t number = at + lead.size();
    const size_t separator = input.find(';', number);
    if (separator == std::string::npos) {
      break;
    }
    const size_t end = input.find_first_of("\x07\x1b", separator + 1);
    if (end == std::string::npos) {
      break;
    }
    try {
      slots[std::stoi(input.substr(number, separator - number))] = input.substr(separator + 1, end - separator - 1);
    } catch (const std::exception&) {
      // not a slot number: not an answer of ours
    }
  }
  return slots;
}

std::string readAnswers(int tty) {
  std::string input;
  const auto deadline = std::chrono::steady_clock::now() + AnswerLimit;
  while (!holdsDeviceAttributes(input) && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{tty, POLLIN, 0};
    if (::poll(&ready, 1, 100) > 0) {
      std::array<char, 512> bytes{};
      const ssize_t count = ::read(tty, bytes.data(), bytes.size());
      if (count > 0) {
        input.append(bytes.data(), static_cast<size_t>(count));
      }
    }
  }
  return input;
}

}  // namespace

int main() {
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY);
  if (tty < 0) {
    std::perror("/dev/tty");
    return 1;
  }
  termios found{};
  if (::tcgetattr(tty, &found) != 0) {
    std::perror("tcgetattr");
    return 1;
  }
  // Answers arrive as input: without canonical mode and echo they are neither held back
  // for a line end nor shown on the screen.
  termios raw = found;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(tty, TCSANOW, &raw);
  const std::string queries = paletteQueries();
  const bool sent = ::write(tty, queries.data(), queries.size()) == static_cast<ssize_t>(queries.size());
  const std::string input = sent ? readAnswers(tty) : std::string{};
  ::tcsetattr(tty, TCSAFLUSH, &found);
  ::close(tty);

  const std::map<int, std::string> slots = answeredSlots(input);
  for (int slot = 0; slot < SlotCount; ++slot) {
    const auto answer = slots.find(slot);
    std::printf("%d %s\n", slot, answer == slots.end() ? "-" : answer->second.c_str());
  }
  if (!holdsDeviceAttributes(input)) {
    std::printf("no answer to DA1\n");
  }
  return 0;
}
