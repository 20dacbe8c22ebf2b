// SPDX-License-Identifier: GPL-2.0-or-later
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
#include <filesystem>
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

// A show whose four keys are typed before it starts: the type-ahead buffer answers each
// wait as it comes, so the show runs on its designed schedule without pause, and any
// lateness is the program's or the link's.
struct ScheduleResult {
  bool complete = false;
  size_t bytes = 0;
  double titleSeenSeconds = -1;  // when the complete title picture arrived, after the start
  int titleStepsSeen = 0;        // steps of the title's fade-in a person saw
  double wallOverSchedule = 0;
  double cpuOverWall = 0;
  long peakRssKb = 0;
};

// A show on the local link that stops at its waits: the idle title wait's wake-ups and
// bytes, and the pager's answer to single lines.
struct WaitResult {
  bool complete = false;
  double idleWakeupsPerSecond = -1;
  double idleBytesPerSecond = -1;
  double keyToByteMsMedian = -1;
  double keyToByteMsWorst = -1;
  double lineMoveBytes = -1;
};

constexpr std::array<const char*, 4> Answers{" ", "\x1b", " ", " "};
// Every terminal answers DA1, which ends the program's wait for its start-up queries'
// answers; a reader that answered nothing would cost the show that wait's whole timeout.
constexpr const char* DeviceAttributes = "\x1b[?62c";

class ShowInRelay {
 public:
  ShowInRelay(const std::string& program, const std::string& text, const Form& form, size_t bytesPerSecond)
      : expected_(testing_support::screensAtTheWaits(form.capabilities, text)),
        directory_(makeDirectory(text)),
        budget_(bytesPerSecond == 0 ? size_t{1} << 16 : bytesPerSecond / 100),
        throttled_(bytesPerSecond != 0),
        start_(Clock::now()),
        relay_(program, {form.argument}, directory_, "xterm-256color", true),
        nextTick_(start_) {}
  ~ShowInRelay() { std::filesystem::remove_all(directory_); }
  ShowInRelay(const ShowInRelay&) = delete;
  ShowInRelay& operator=(const ShowInRelay&) = delete;

  // One tick of the link: what it carries, then the rest of the tick.
  void pump() {
    open_ = relay_.take(budget_, static_cast<int>(Tick.count())) && open_;
    if (throttled_) {
      nextTick_ += Tick;
      std::this_thread::sleep_until(nextTick_);
    }
  }
  bool shows(size_t stage) const { return testing_terminal::sameScreen(relay_.screen(), expected_[stage].screen); }
  bool open() const { return open_; }
  bool pastDeadline() const { return Clock::now() - start_ > std::chrono::minutes(4); }

  std::vector<testing_support::ScreenOnTheWay> expected_;
  std::string directory_;
  size_t budget_;
  bool throttled_;
  Clock::time_point start_;
  testing_terminal::PtyRelay relay_;
  Clock::time_point nextTick_;
  bool open_ = true;

 private:
  static std::string makeDirectory(const std::string& text) {
    char name[] = "/tmp/quorbel-figures-XXXXXX";
    std::string directory = ::mkdtemp(name);
    std::ofstream(directory + "/Quorbel.dat", std::ios::binary) << text;
    return directory;
  }
};

ScheduleResult runOnSchedule(const std::string& program, const std::string& text, const Form& form, const Link& link) {
  ShowInRelay show(program, text, form, link.bytesPerSecond);
  // Typed once the program is in raw mode (its first bytes say so): before, the terminal
  // driver would still echo them and throw them away on the switch.
  while (show.relay_.bytesReceived() == 0 && show.open() && !show.pastDeadline()) {
    show.pump();
  }
  show.relay_.type(DeviceAttributes);
  for (const char* answer : Answers) {
    show.relay_.type(answer);
  }
  ScheduleResult result;
  bool titleSeen = false;
  // The brightest glyph of the title: each step of its fade-in that arrives makes it lighter.
  const testing_terminal::ScreenModel& title = show.expected_[0].screen;
  int sampleColumn = 0;
  int sampleRow = 0;
  int brightest = -1;
  const auto lightness = [](const testing_terminal::ModelCell& cell) {
    return cell.foreground ? cell.foreground->red + cell.foreground->green + cell.foreground->blue : -1;
  };
  for (int row = 0; row < title.rows(); ++row) {
    for (int column = 0; column < title.columns(); ++column) {
      const testing_terminal::ModelCell cell = title.cell(column, row);
      if (cell.glyph != " " && lightness(cell) > brightest) {
        brightest = lightness(cell);
        sampleColumn = column;
        sampleRow = row;
      }
    }
  }
  const std::string sampleGlyph = title.cell(sampleColumn, sampleRow).glyph;
  int lastLightness = -1;
  while (show.open() && !show.pastDeadline()) {
    show.pump();
    const testing_terminal::ModelCell sample = show.relay_.screen().cell(sampleColumn, sampleRow);
    if (!titleSeen && sample.glyph == sampleGlyph && lightness(sample) > lastLightness) {
      result.titleStepsSeen += lastLightness >= 0 ? 1 : 0;
      lastLightness = lightness(sample);
    } else if (sample.glyph == sampleGlyph && lightness(sample) < lastLightness) {
      titleSeen = titleSeen || lastLightness >= 0;  // the fade-out after the title began
    }
    if (!titleSeen && show.shows(0)) {
      titleSeen = true;
      result.titleSeenSeconds = seconds(Clock::now() - show.start_);
    }
  }
  const double wall = seconds(Clock::now() - show.start_);
  result.complete = !show.open() && show.relay_.exitCode() == 0;
  result.bytes = show.relay_.bytesReceived();
  result.wallOverSchedule = wall / (static_cast<double>(show.expected_.back().micros) / 1e6);
  const rusage& usage = show.relay_.usage();
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  result.cpuOverWall = cpu / wall;
  result.peakRssKb = usage.ru_maxrss;
  return result;
}

WaitResult runWithWaits(const std::string& program, const std::string& text, const Form& form) {
  ShowInRelay show(program, text, form, 0);
  testing_terminal::PtyRelay& relay = show.relay_;
  WaitResult result;
  size_t stage = 0;
  while (show.open() && !show.pastDeadline()) {
    show.pump();
    if (stage >= Answers.size() || !show.shows(stage)) {
      continue;
    }
    if (stage == 0) {
      // The fade-in's last steps change nothing: the wait itself begins after them.
      const auto waitFrom =
          Clock::now() + std::chrono::microseconds(show.expected_[0].micros - show.expected_[0].settledMicros);
      while (Clock::now() < waitFrom + std::chrono::milliseconds(200)) {
        show.pump();
      }
      const long before = voluntarySwitches(relay.pid());
      const size_t bytesBefore = relay.bytesReceived();
      const Clock::time_point from = Clock::now();
      while (Clock::now() - from < IdleSpell) {
        show.pump();
      }
      const double spell = seconds(Clock::now() - from);
      result.idleWakeupsPerSecond = static_cast<double>(voluntarySwitches(relay.pid()) - before) / spell;
      result.idleBytesPerSecond = static_cast<double>(relay.bytesReceived() - bytesBefore) / spell;
    }
    if (stage == 1) {
      // Five lines down and five up: each key's first byte of answer, and its bytes.
      std::vector<double> delays;
      const size_t bytesBefore = relay.bytesReceived();
      for (int move = 0; move < 10; ++move) {
        const size_t seen = relay.bytesReceived();
        const Clock::time_point typed = Clock::now();
        relay.type(move < 5 ? "\x1b[B" : "\x1b[A");
        while (relay.bytesReceived() == seen && Clock::now() - typed < std::chrono::seconds(5)) {
          show.open_ = relay.take(1, 100) && show.open_;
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
    }
    relay.type(Answers[stage]);
    ++stage;
  }
  result.complete = stage == Answers.size() && !show.open() && relay.exitCode() == 0;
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
  const Link links[] = {{"local", 0}, {"1 Mbit/s", 125'000}, {"115,200 baud", 11'520}};
  const std::string program = std::filesystem::absolute(argv[1]).string();
  std::printf("Keys typed ahead, so the show never waits:\n\n");
  std::printf(
      "| form | link | bytes per show | title's fade-in steps seen | title complete, behind the local link (s) |"
      " wall / schedule | CPU / wall | peak RSS (KB) |\n|---|---|---|---|---|---|---|---|\n");
  for (const Form& form : forms) {
    double localTitle = -1;
    for (const Link& link : links) {
      const ScheduleResult r = runOnSchedule(program, text, form, link);
      if (!r.complete) {
        std::printf("| %s | %s | the show did not complete |\n", form.name, link.name);
        continue;
      }
      if (link.bytesPerSecond == 0) {
        localTitle = r.titleSeenSeconds;
      }
      char late[32] = "never complete";
      if (r.titleSeenSeconds >= 0 && localTitle >= 0) {
        std::snprintf(late, sizeof late, "%.3f", r.titleSeenSeconds - localTitle);
      }
      std::printf("| %s | %s | %zu | %d | %s | %.4f | %.3f%% | %ld |\n", form.name, link.name, r.bytes,
                  r.titleStepsSeen, late, r.wallOverSchedule, 100.0 * r.cpuOverWall, r.peakRssKb);
      std::fflush(stdout);
    }
  }
  std::printf("\nOn the local link, stopping at the waits:\n\n");
  std::printf(
      "| form | idle wake-ups/s | idle bytes/s | key to first byte, median / worst (ms) |"
      " bytes per line move |\n|---|---|---|---|---|\n");
  for (const Form& form : forms) {
    const WaitResult r = runWithWaits(program, text, form);
    if (!r.complete) {
      std::printf("| %s | the show did not complete |\n", form.name);
      continue;
    }
    std::printf("| %s | %.2f | %.0f | %.2f / %.2f | %.0f |\n", form.name, r.idleWakeupsPerSecond, r.idleBytesPerSecond,
                r.keyToByteMsMedian, r.keyToByteMsWorst, r.lineMoveBytes);
    std::fflush(stdout);
  }
  return 0;
}
