// SPDX-License-Identifier: GPL-2.0-or-later
// The bounds of the terminal show's ways out, measured in a pseudo-terminal: how long each
// way out takes while the terminal has stopped reading, during a caption's pause, and while
// the loader reads a huge file; and the smallest stack limit the show starts with. Run by scripts/measure-ways-out;
// the program to measure is the first argument.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/pty_relay.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using testing_terminal::PtyRelay;

constexpr int Runs = 5;

// The CPU ticks of /proc/PID/stat.
long cpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long user = 0;
  long system = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) {
      user = std::stol(field);
    } else if (index == 15) {
      system = std::stol(field);
      break;
    }
  }
  return user + system;
}

// Polls `ready` every 20 ms for at most a minute.
bool waitFor(const std::function<bool()>& ready) {
  const auto due = Clock::now() + std::chrono::minutes(1);
  while (!ready()) {
    if (Clock::now() > due) {
      return false;
    }
    std::this_thread::sleep_for(milliseconds(20));
  }
  return true;
}

// The process busy for most of a fifth of a second while its output is read: the loader
// at work. A space typed every fifth of a second answers the title's wait (the pager takes
// no space); one typed before the terminal's raw mode would be discarded with the modes.
bool loaderAtWork(PtyRelay& relay) {
  const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
  long before = cpuTicks(relay.pid());
  auto since = Clock::now();
  const auto due = Clock::now() + std::chrono::minutes(1);
  while (Clock::now() < due) {
    (void)relay.take(size_t{1} << 16, 20);
    if (Clock::now() - since >= milliseconds(200)) {
      const long now = cpuTicks(relay.pid());
      if ((now - before) * 1000 / ticksPerSecond > 150) {
        return true;
      }
      relay.type(" ");
      before = now;
      since = Clock::now();
    }
  }
  return false;
}

// The first caption on the screen: its half-second pause has begun.
bool firstCaptionStands(PtyRelay& relay) {
  constexpr int CaptionRow = 11;  // row 12, 0-based
  return waitFor([&] {
    (void)relay.take(size_t{1} << 16, 5);
    return relay.screen().rowText(CaptionRow).find("Quorbel Online Emag") != std::string::npos;
  });
}

struct Way {
  const char* name;
  std::function<void(PtyRelay&)> take;
};

const std::vector<Way> Ways{
    {"SIGTERM", [](PtyRelay& relay) { ::kill(relay.pid(), SIGTERM); }},
    {"SIGHUP", [](PtyRelay& relay) { ::kill(relay.pid(), SIGHUP); }},
    {"SIGINT", [](PtyRelay& relay) { ::kill(relay.pid(), SIGINT); }},
    {"Ctrl-C twice", [](PtyRelay& relay) { relay.type("\x03\x03"); }},
};

// Milliseconds from the way out to the exit, `Runs` times: min / median / max.
void measure(const char* situation, const Way& way, const std::function<std::unique_ptr<PtyRelay>()>& start,
             const std::function<bool(PtyRelay&)>& reach) {
  std::vector<double> times;
  int exitCode = -2;
  for (int run = 0; run < Runs; ++run) {
    const auto relay = start();
    if (!reach(*relay)) {
      std::printf("| %s | %s | not reached |\n", situation, way.name);
      return;
    }
    const auto taken = Clock::now();
    way.take(*relay);
    const std::optional<int> code = relay->exitCodeWithin(std::chrono::seconds(30));
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - taken).count());
    exitCode = code.value_or(-1);
  }
  std::sort(times.begin(), times.end());
  std::printf("| %s | %s | %.0f / %.0f / %.0f ms | %d |\n", situation, way.name, times.front(), times[times.size() / 2],
              times.back(), exitCode);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s QUORBEL\n", argv[0]);
    return 2;
  }
  const fs::path program = fs::absolute(argv[1]);
  const fs::path directory = fs::temp_directory_path() / ("quorbel-ways-out-" + std::to_string(::getpid()));
  fs::create_directories(directory);
  const fs::path text = directory / "Quorbel.dat";
  const auto writeText = [&](uintmax_t size) {
    std::ofstream(text, std::ios::binary) << "A line\r\nAnother\r\n";
    fs::resize_file(text, size);
  };

  std::printf("## Ways out, signal to exit (%d runs: min / median / max)\n\n", Runs);
  std::printf("| situation | way out | time | exit code |\n|---|---|---|---|\n");
  writeText(64);
  const auto start = [&] {
    return std::make_unique<PtyRelay>(program, std::vector<std::string>{"--colour=24bit"}, directory, "xterm-256color",
                                      true);
  };
  for (const Way& way : Ways) {
    // Writes that stand still for half a second past the captions: the terminal's buffer is full.
    measure("the terminal stopped reading", way, start,
            [](PtyRelay& relay) { return relay.waitUntilWritesStall(size_t{8} * 1024, milliseconds(500)); });
  }
  // A pause that nothing interrupts but the system's break request: the first caption's.
  measure("the first caption's 500 ms pause", Ways.back(), start, firstCaptionStands);
  // A sparse 4 TiB of zeros after two lines: the loader reads one dropped tail for hours.
  writeText(uintmax_t{4} << 40);
  for (const Way& way : Ways) {
    measure("loading a 4 TiB file", way, start, loaderAtWork);
  }

  std::printf("\n## Stack limits (ulimit -s, soft and hard)\n\n| limit | outcome |\n|---|---|\n");
  writeText(64);
  for (rlim_t kib = 64; kib <= 256; kib += 16) {
    const rlimit limit{kib * 1024, kib * 1024};
    PtyRelay relay(program, {"--colour=24bit"}, directory, "xterm-256color", true, {}, limit);
    // The first caption on the screen, or the end.
    bool open = true;
    const bool captioned = waitFor([&] {
                             open = relay.take(size_t{1} << 16, 10) && open;
                             return !open || relay.bytesReceived() > 2000;
                           }) &&
                           open;
    if (captioned) {
      ::kill(relay.pid(), SIGTERM);
    }
    const int code = relay.exitCodeWithin(std::chrono::seconds(10)).value_or(-2);
    std::printf("| %u KiB | %s (exit code %d) |\n", static_cast<unsigned>(kib),
                captioned ? "the show plays" : (code == 71 ? "refused with its message" : "ended otherwise"), code);
  }
  fs::remove_all(directory);
  return 0;
}
