// The show in a pseudo-terminal, measured as a person's terminal would meet it: for each
// colour form and link speed, one whole show whose keys are typed as soon as each picture
// stands complete, with its bytes, its lateness against the designed schedule, its CPU
// time and memory, and, on the fast link, the wake-ups and bytes of an idle key wait and
// the delay from a key to the first byte of its answer. Run by scripts/measure-terminal;
// the program to measure is the first argument.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/pty_relay.h"
#include "tests/support/show_bytes.h"

namespace {

using Clock = std::chrono::steady_clock;
using terminal::ColourDepth;
using terminal::PaletteControl;
using terminal::TerminalCapabilities;

struct Form {
  const char* name;
  const char* argument;
  TerminalCapabilities capabilities;  // what the argument gives on xterm-256color
};
struct Link {
  const char* name;
  size_t bytesPerSecond;  // 0: as fast as the reader can take
};

constexpr std::chrono::milliseconds Tick{10};
constexpr std::chrono::seconds IdleSpell{3};

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

long voluntarySwitches(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
      return std::stol(line.substr(line.find(':') + 1));
    }
  }
  return -1;
}

struct Result {
  bool complete = false;
  int exitCode = -1;
  size_t bytes = 0;
  double titleLateSeconds = 0;  // behind the schedule when the title stood complete
  double wallOverSchedule = 0;
  double cpuOverWall = 0;
  long peakRssKb = 0;
  double idleWakeupsPerSecond = -1;
  double idleBytesPerSecond = -1;
  double keyToByteMsMedian = -1;
  double keyToByteMsWorst = -1;
  double lineMoveBytes = -1;
};

Result runShow(const std::string& program, const std::string& text, const Form& form, const Link& link,
               bool measureWaits) {
  const std::vector<testing_support::ScreenOnTheWay> expected =
      testing_support::screensAtTheWaits(form.capabilities, text);
  char directoryTemplate[] = "/tmp/quorbel-figures-XXXXXX";
  const std::string directory = ::mkdtemp(directoryTemplate);
  std::ofstream(directory + "/Quorbel.dat", std::ios::binary) << text;

  Result result;
  const size_t budget = link.bytesPerSecond == 0 ? size_t{1} << 16 : link.bytesPerSecond / 100;
  const Clock::time_point start = Clock::now();
  testing_terminal::PtyRelay relay(program, {form.argument}, directory, "xterm-256color", true);
  const std::array<const char*, 4> answers{" ", "\x1b", " ", " "};
  Clock::duration held{};  // time the test itself kept the show waiting
  size_t stage = 0;
  bool open = true;
  Clock::time_point nextTick = start;
  const auto pump = [&] {
    open = relay.take(budget, static_cast<int>(Tick.count())) && open;
    if (link.bytesPerSecond != 0) {
      nextTick += Tick;
      std::this_thread::sleep_until(nextTick);
    }
  };
  const Clock::time_point deadline = start + std::chrono::minutes(4);
  while (open && Clock::now() < deadline) {
    pump();
    if (stage >= answers.size() || !testing_terminal::sameScreen(relay.screen(), expected[stage].screen)) {
      continue;
    }
    const Clock::time_point reached = Clock::now();
    const double scheduled = static_cast<double>(expected[stage].micros) / 1e6;
    if (stage == 0) {
      result.titleLateSeconds = seconds(reached - start - held) - scheduled;
    }
    if (measureWaits && stage == 0) {
      const long before = voluntarySwitches(relay.pid());
      const size_t bytesBefore = relay.bytesReceived();
      while (Clock::now() - reached < IdleSpell) {
        pump();
      }
      const double spell = seconds(Clock::now() - reached);
      result.idleWakeupsPerSecond = static_cast<double>(voluntarySwitches(relay.pid()) - before) / spell;
      result.idleBytesPerSecond = static_cast<double>(relay.bytesReceived() - bytesBefore) / spell;
    }
    if (measureWaits && stage == 1) {
      // Five lines down and five up: each key's first byte of answer, and its bytes.
      std::vector<double> delays;
      const size_t bytesBefore = relay.bytesReceived();
      for (int move = 0; move < 10; ++move) {
        const size_t seen = relay.bytesReceived();
        const Clock::time_point typed = Clock::now();
        relay.type(move < 5 ? "\x1b[B" : "\x1b[A");
        while (relay.bytesReceived() == seen && Clock::now() - typed < std::chrono::seconds(5)) {
          open = relay.take(1, 100) && open;
        }
        delays.push_back(std::chrono::duration<double, std::milli>(Clock::now() - typed).count());
        const Clock::time_point quietFrom = Clock::now();
        while (Clock::now() - quietFrom < std::chrono::milliseconds(100)) {
          relay.take(size_t{1} << 16, 20);
        }
      }
      std::sort(delays.begin(), delays.end());
      result.keyToByteMsMedian = delays[delays.size() / 2];
      result.keyToByteMsWorst = delays.back();
      result.lineMoveBytes = static_cast<double>(relay.bytesReceived() - bytesBefore) / 10.0;
      // The last move may have stood on the page a moment; it is back where it was.
      while (!testing_terminal::sameScreen(relay.screen(), expected[stage].screen) && open) {
        pump();
      }
    }
    held += Clock::now() - reached;
    relay.type(answers[stage]);
    ++stage;
  }
  const Clock::time_point ended = Clock::now();
  result.complete = stage == answers.size() && !open;
  result.exitCode = relay.exitCode();
  result.bytes = relay.bytesReceived();
  const double wall = seconds(ended - start);
  result.wallOverSchedule = (wall - seconds(held)) / (static_cast<double>(expected.back().micros) / 1e6);
  const rusage& usage = relay.usage();
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  result.cpuOverWall = cpu / wall;
  result.peakRssKb = usage.ru_maxrss;
  std::filesystem::remove_all(directory);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s QUORBEL TEXT-FILE\n", argv[0]);
    return 2;
  }
  std::ifstream file(argv[2], std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const Form forms[] = {
      {"palette", "--colour=palette", {ColourDepth::Indexed256, PaletteControl::Osc4, true}},
      {"24bit", "--colour=24bit", {ColourDepth::TrueColour, PaletteControl::None, true}},
  };
  const Link links[] = {{"local", 0}, {"1 Mbit/s", 125'000}, {"115200 baud", 11'520}};
  std::printf(
      "| form | link | bytes per show | title late by (s) | wall / schedule | CPU / wall | peak RSS (KB) |"
      " idle wake-ups/s | idle bytes/s | key to first byte, median / worst (ms) | bytes per line move |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const Form& form : forms) {
    for (const Link& link : links) {
      const bool local = link.bytesPerSecond == 0;
      const Result r = runShow(argv[1], text, form, link, local);
      if (!r.complete || r.exitCode != 0) {
        std::printf("| %s | %s | the show did not complete (exit %d) |\n", form.name, link.name, r.exitCode);
        continue;
      }
      std::printf("| %s | %s | %zu | %.3f | %.4f | %.4f%% | %ld |", form.name, link.name, r.bytes, r.titleLateSeconds,
                  r.wallOverSchedule, 100.0 * r.cpuOverWall, r.peakRssKb);
      if (local) {
        std::printf(" %.2f | %.0f | %.2f / %.2f | %.0f |\n", r.idleWakeupsPerSecond, r.idleBytesPerSecond,
                    r.keyToByteMsMedian, r.keyToByteMsWorst, r.lineMoveBytes);
      } else {
        std::printf(" | | | |\n");
      }
      std::fflush(stdout);
    }
  }
  return 0;
}
