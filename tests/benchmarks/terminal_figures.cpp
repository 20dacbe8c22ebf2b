// SPDX-License-Identifier: GPL-2.0-or-later
// The show in a pseudo-terminal, measured as a person's terminal would meet it, for each
// colour form: whole shows with the keys typed ahead on a local link (CPU over wall time,
// lateness against the designed schedule and peak memory, as min / median / max of several
// runs), one such show over a 1 Mbit/s and a 115,200-baud link (lateness, and whether each
// wait's picture stood complete), and many shows side by side that stop at every key wait
// (the delay from a key to the first byte of its answer at each wait and in the text page,
// the key typed at the instant the wait begins or a while into it, and an idle wait's
// wake-ups and bytes), and the wake-ups and writes of a whole show in the forms whose fade
// steps often change nothing sent. Run by scripts/measure-terminal; the program to measure
// is the first argument.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/pty_relay.h"
#include "tests/support/processes.h"
#include "tests/support/show_bytes.h"

namespace {

using Clock = std::chrono::steady_clock;
using terminal::ColourDepth;
using terminal::PaletteControl;
using terminal::TerminalCapabilities;

struct Form {
  const char* name;
  const char* argument;
  TerminalCapabilities capabilities;  // what the argument gives on `term`
  const char* term = "xterm-256color";
  // The program asks this terminal what it can do (not the Linux console): the harness
  // answers DA1 as the terminal would.
  bool queried = true;
};
struct Link {
  const char* name;
  size_t bytesPerSecond;  // 0: as fast as the reader can take
};

constexpr std::chrono::milliseconds Tick{10};
constexpr std::chrono::seconds IdleSpell{3};

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

using Screens = std::vector<testing_support::ScreenOnTheWay>;

long statusField(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) {
      return std::stol(line.substr(field.size() + 1));
    }
  }
  return -1;
}

// A counter of /proc/PID/io ("syscw": the write calls so far).
long ioField(pid_t pid, const std::string& field) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long value = 0;
  while (io >> key >> value) {
    if (key == field + ":") {
      return value;
    }
  }
  return -1;
}

// Whether the process sleeps in ppoll(2) without a timeout (/proc/PID/syscall: the call's
// number and arguments, the third being the timeout's address): the program waits for a
// key with nothing to do until one comes.
bool waitsWithoutTimeout(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string fds;
  std::string count;
  std::string timeout;
  file >> number >> fds >> count >> timeout;
  return number == SYS_ppoll && timeout == "0x0";
}

// Once the process has ended but is not yet reaped, its counters are final.
bool awaitZombie(pid_t pid) {
  const Clock::time_point due = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < due) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 2 >= line.size()) {
      return false;
    }
    if (line[nameEnd + 2] == 'Z') {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// min / median / max of `values`, each printed with `format`.
std::string spread(std::vector<double> values, const char* format) {
  if (values.empty()) {
    return "-";
  }
  std::sort(values.begin(), values.end());
  char text[128];
  const std::string pattern = std::string(format) + " / " + format + " / " + format;
  std::snprintf(text, sizeof text, pattern.c_str(), values.front(), values[values.size() / 2], values.back());
  return text;
}

// min / p50 / p99 / max of `values`, in milliseconds.
std::string percentiles(std::vector<double> values) {
  if (values.empty()) {
    return "-";
  }
  std::sort(values.begin(), values.end());
  const auto at = [&](double share) {
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
  };
  char text[96];
  std::snprintf(text, sizeof text, "%.2f / %.2f / %.2f / %.2f (%zu)", values.front(), at(0.5), at(0.99), values.back(),
                values.size());
  return text;
}

// A show whose four keys are typed before it starts: the type-ahead buffer answers each
// wait as it comes, so the show runs on its designed schedule without pause, and any
// lateness is the program's or the link's.
struct ScheduleResult {
  bool complete = false;
  size_t bytes = 0;
  double titleSeenSeconds = -1;    // when the complete title picture arrived, after the start
  int titleStepsSeen = 0;          // steps of the title's fade-in a person saw
  std::vector<bool> seenComplete;  // by wait: whether its screen stood complete at some time
  double wallOverSchedule = 0;
  double wallSeconds = 0;
  double cpuOverWall = 0;
  long peakKb = 0;    // VmHWM
  long wakeups = -1;  // voluntary context switches of the whole show
  long writes = -1;   // write calls of the whole show
};

// Shows on the local link that stop at their waits: each wait's key delay, the text page's
// line moves, and the idle title wait's wake-ups and bytes.
struct WaitResult {
  bool complete = false;
  std::vector<std::vector<double>> keyMs;  // by wait
  std::vector<double> lineMoveMs;
  double idleWakeupsPerSecond = -1;
  double idleBytesPerSecond = -1;
  double lineMoveBytes = -1;
  int waitStartMissed = 0;  // keys typed without the program seen asleep in its wait
};

constexpr std::array<const char*, 4> Answers{" ", "\x1b", " ", " "};
constexpr std::array<const char*, 4> WaitNames{"title", "text page (Esc)", "logo", "information"};
// The waits at a picture; the text page's picture is left at once by the Esc typed ahead.
constexpr std::array<size_t, 3> PictureWaits{0, 2, 3};
// Every terminal answers DA1, which ends the program's wait for its start-up queries'
// answers; a reader that answered nothing would cost the show that wait's whole timeout.
// Answered as st answers (a VT102, and neither XTVERSION nor DA2): a terminal known to show
// a palette change in the cells already on the screen, so that palette mode is measured as
// such a terminal gets it, without the redraw after each change that an unknown one gets.
constexpr const char* DeviceAttributes = "\x1b[?6c";

// What the complete screens of the key waits cost, each drawn on a blank terminal: a link
// must carry at least that for every picture to stand complete at its wait.
size_t waitScreenBytes(const Screens& screens) {
  size_t bytes = 0;
  for (size_t stage = 0; stage < Answers.size(); ++stage) {
    bytes += screens[stage].bytes;
  }
  return bytes;
}

// Shows started side by side: a pseudo-terminal opened while another show forks would
// leak into that show's program. Nor does a show start while a key is being timed: the
// fork copies this process's page tables under its memory lock, and the thread waiting
// for the key's answer would stall on that lock: a delay of this reader's own that the
// figures would count as the program's.
std::shared_mutex starting;

class ShowInRelay {
 public:
  ShowInRelay(const std::string& program, const std::string& text, const Form& form, const Screens& expected,
              size_t bytesPerSecond)
      : expected_(expected),
        directory_(makeDirectory(text)),
        bytesPerSecond_(bytesPerSecond),
        throttled_(bytesPerSecond != 0),
        start_(Clock::now()),
        relay_(start(program, form, directory_)),
        nextTick_(start_) {}
  ~ShowInRelay() {
    relay_.reset();
    std::filesystem::remove_all(directory_);
  }
  ShowInRelay(const ShowInRelay&) = delete;
  ShowInRelay& operator=(const ShowInRelay&) = delete;

  // One tick of the link: what it carries, then the rest of the tick.
  void pump() {
    // A tick carries its share of the link's rate, the fractions of a byte carried over:
    // 9,600 baud is 9.6 bytes a tick.
    size_t budget = size_t{1} << 16;
    if (throttled_) {
      owed_ += static_cast<double>(bytesPerSecond_) * std::chrono::duration<double>(Tick).count();
      budget = static_cast<size_t>(owed_);
      owed_ -= static_cast<double>(budget);
    }
    const size_t before = relay_->bytesReceived();
    open_ = relay_->take(budget, static_cast<int>(Tick.count())) && open_;
    if (throttled_ && relay_->bytesReceived() == before) {
      owed_ = 0;  // an idle link saves nothing up
    }
    if (open_) {
      peakKb_ = std::max(peakKb_, statusField(relay_->pid(), "VmHWM"));
    }
    if (throttled_) {
      nextTick_ += Tick;
      std::this_thread::sleep_until(nextTick_);
    }
  }
  bool shows(size_t stage) const { return testing_terminal::sameScreen(relay_->screen(), expected_[stage].screen); }
  bool open() const { return open_; }
  bool pastDeadline() const { return Clock::now() - start_ > std::chrono::minutes(4); }
  testing_terminal::PtyRelay& relay() const { return *relay_; }

  const Screens& expected_;
  std::string directory_;
  size_t bytesPerSecond_;
  bool throttled_;
  double owed_ = 0;
  Clock::time_point start_;
  std::unique_ptr<testing_terminal::PtyRelay> relay_;
  Clock::time_point nextTick_;
  bool open_ = true;
  long peakKb_ = 0;

 private:
  static std::string makeDirectory(const std::string& text) {
    char name[] = "/tmp/quorbel-figures-XXXXXX";
    std::string directory = ::mkdtemp(name);
    std::ofstream(directory + "/Quorbel.dat", std::ios::binary) << text;
    return directory;
  }
  static std::unique_ptr<testing_terminal::PtyRelay> start(const std::string& program, const Form& form,
                                                           const std::string& directory) {
    const std::lock_guard<std::shared_mutex> lock(starting);
    return std::make_unique<testing_terminal::PtyRelay>(program, std::vector<std::string>{form.argument}, directory,
                                                        form.term, true);
  }
};

ScheduleResult runOnSchedule(const std::string& program, const std::string& text, const Form& form,
                             const Screens& expected, const Link& link) {
  ShowInRelay show(program, text, form, expected, link.bytesPerSecond);
  testing_terminal::PtyRelay& relay = show.relay();
  // Typed once the program is in raw mode (its first bytes say so): before, the terminal
  // driver would still echo them and throw them away on the switch.
  while (relay.bytesReceived() == 0 && show.open() && !show.pastDeadline()) {
    show.pump();
  }
  if (form.queried) {
    relay.type(DeviceAttributes);
  }
  for (const char* answer : Answers) {
    relay.type(answer);
  }
  ScheduleResult result;
  std::vector<bool> seen(Answers.size(), false);
  // The brightest glyph of the title: each step of its fade-in that arrives makes it lighter.
  const testing_terminal::ScreenModel& title = expected[0].screen;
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
  bool titleFading = true;
  while (show.open() && !show.pastDeadline()) {
    show.pump();
    const testing_terminal::ModelCell sample = relay.screen().cell(sampleColumn, sampleRow);
    if (titleFading && sample.glyph == sampleGlyph && lightness(sample) > lastLightness) {
      result.titleStepsSeen += lastLightness >= 0 ? 1 : 0;
      lastLightness = lightness(sample);
    } else if (sample.glyph == sampleGlyph && lightness(sample) < lastLightness) {
      titleFading = titleFading && lastLightness < 0;  // the fade-out after the title began
    }
    for (size_t stage = 0; stage < seen.size(); ++stage) {
      if (!seen[stage] && show.shows(stage)) {
        seen[stage] = true;
        titleFading = titleFading && stage != 0;
        if (stage == 0) {
          result.titleSeenSeconds = seconds(Clock::now() - show.start_);
        }
      }
    }
  }
  const double wall = seconds(Clock::now() - show.start_);
  if (!show.open() && awaitZombie(relay.pid())) {
    result.wakeups = statusField(relay.pid(), "voluntary_ctxt_switches");
    result.writes = ioField(relay.pid(), "syscw");
  }
  result.complete = !show.open() && relay.exitCode() == 0;
  result.bytes = relay.bytesReceived();
  result.seenComplete = seen;
  result.wallSeconds = wall;
  result.wallOverSchedule = wall / (static_cast<double>(expected.back().micros) / 1e6);
  const rusage& usage = relay.usage();
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  result.cpuOverWall = cpu / wall;
  result.peakKb = show.peakKb_;
  return result;
}

// From writing `key` to the first byte of the answer, in milliseconds; then the answer is
// let pass until the program has been quiet for `quiet`.
double keyDelayMs(ShowInRelay& show, const char* key, std::chrono::milliseconds quiet) {
  testing_terminal::PtyRelay& relay = show.relay();
  std::shared_lock<std::shared_mutex> timing(starting);
  const size_t seen = relay.bytesReceived();
  const Clock::time_point typed = Clock::now();
  relay.type(key);
  while (relay.bytesReceived() == seen && Clock::now() - typed < std::chrono::seconds(5) && show.open_) {
    show.open_ = relay.take(1, 100) && show.open_;
  }
  const double delay = std::chrono::duration<double, std::milli>(Clock::now() - typed).count();
  timing.unlock();
  Clock::time_point quietFrom = Clock::now();
  while (Clock::now() - quietFrom < quiet && show.open_) {
    const size_t before = relay.bytesReceived();
    show.open_ = relay.take(size_t{1} << 16, 5) && show.open_;
    if (relay.bytesReceived() != before) {
      quietFrom = Clock::now();
    }
  }
  return delay;
}

// Lets the program's output pass until it sleeps in its key wait with nothing left to do
// (at most `limit`), and all it wrote before is read: a key typed now comes at the instant
// the wait begins, and the first byte after it is the key's answer. False when the program
// never slept so (a wait with blinking cells wakes for the blink).
bool awaitWaitStart(ShowInRelay& show, std::chrono::milliseconds limit) {
  testing_terminal::PtyRelay& relay = show.relay();
  const Clock::time_point due = Clock::now() + limit;
  while (show.open_ && Clock::now() < due) {
    const bool waiting = waitsWithoutTimeout(relay.pid());
    size_t before = 0;
    do {
      before = relay.bytesReceived();
      show.open_ = relay.take(size_t{1} << 16, 0) && show.open_;
    } while (relay.bytesReceived() != before && show.open_);
    if (waiting && relay.bytesReceived() == before) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return false;
}

// When a wait's key is typed: at the instant the wait begins, or once the picture has stood
// complete for a while.
enum class KeyMoment : uint8_t { AtTheStart, Later };

// One show that stops at each wait once its picture is complete and its fade-in over, and
// answers it; in the text page first `lineMoves` lines down and up again. The first show
// of a batch (`idle`) also counts the wake-ups and bytes of three idle seconds at the title.
WaitResult runWithWaits(const std::string& program, const std::string& text, const Form& form, const Screens& expected,
                        int lineMoves, bool idle, KeyMoment moment) {
  ShowInRelay show(program, text, form, expected, 0);
  testing_terminal::PtyRelay& relay = show.relay();
  // Answered as a terminal answers, once the program is in raw mode: an answer still due
  // would have every Esc wait to be told from the answer's own ESC.
  while (relay.bytesReceived() == 0 && show.open() && !show.pastDeadline()) {
    show.pump();
  }
  if (form.queried) {
    relay.type(DeviceAttributes);
  }
  WaitResult result;
  result.keyMs.resize(Answers.size());
  size_t stage = 0;
  while (show.open() && !show.pastDeadline()) {
    show.pump();
    if (stage >= Answers.size() || !show.shows(stage)) {
      continue;
    }
    if (moment == KeyMoment::AtTheStart) {
      constexpr std::chrono::seconds Limit{5};
      if (stage == 1) {
        for (int move = 0; move < 2 * lineMoves; ++move) {
          result.waitStartMissed += awaitWaitStart(show, Limit) ? 0 : 1;
          result.lineMoveMs.push_back(
              keyDelayMs(show, move < lineMoves ? "\x1b[B" : "\x1b[A", std::chrono::milliseconds(0)));
        }
      }
      result.waitStartMissed += awaitWaitStart(show, Limit) ? 0 : 1;
      result.keyMs[stage].push_back(keyDelayMs(show, Answers[stage], std::chrono::milliseconds(0)));
      ++stage;
      continue;
    }
    // The fade-in's last steps change nothing: the wait itself begins after them.
    const auto waitFrom =
        Clock::now() + std::chrono::microseconds(expected[stage].micros - expected[stage].settledMicros);
    while (Clock::now() < waitFrom + std::chrono::milliseconds(200) && show.open()) {
      show.pump();
    }
    if (stage == 0 && idle) {
      const long before = statusField(relay.pid(), "voluntary_ctxt_switches");
      const size_t bytesBefore = relay.bytesReceived();
      const Clock::time_point from = Clock::now();
      while (Clock::now() - from < IdleSpell) {
        show.pump();
      }
      const double spell = seconds(Clock::now() - from);
      result.idleWakeupsPerSecond =
          static_cast<double>(statusField(relay.pid(), "voluntary_ctxt_switches") - before) / spell;
      result.idleBytesPerSecond = static_cast<double>(relay.bytesReceived() - bytesBefore) / spell;
    }
    if (stage == 1) {
      const size_t bytesBefore = relay.bytesReceived();
      for (int move = 0; move < 2 * lineMoves; ++move) {
        result.lineMoveMs.push_back(
            keyDelayMs(show, move < lineMoves ? "\x1b[B" : "\x1b[A", std::chrono::milliseconds(20)));
      }
      if (lineMoves > 0) {
        result.lineMoveBytes = static_cast<double>(relay.bytesReceived() - bytesBefore) / (2.0 * lineMoves);
      }
    }
    result.keyMs[stage].push_back(keyDelayMs(show, Answers[stage], std::chrono::milliseconds(0)));
    ++stage;
  }
  result.complete = stage == Answers.size() && !show.open() && relay.exitCode() == 0;
  return result;
}

// `shows` shows that stop at their waits, `sideBySide` at a time, their keys typed at `moment`.
WaitResult manyShowsWithWaits(const std::string& program, const std::string& text, const Form& form,
                              const Screens& expected, int shows, int sideBySide, KeyMoment moment) {
  WaitResult all;
  all.complete = true;
  all.keyMs.resize(Answers.size());
  std::mutex taking;
  int next = 0;
  std::vector<std::thread> workers;
  workers.reserve(static_cast<size_t>(sideBySide));
  for (int worker = 0; worker < sideBySide; ++worker) {
    workers.emplace_back([&] {
      while (true) {
        int index = 0;
        {
          const std::lock_guard<std::mutex> lock(taking);
          if (next >= shows) {
            return;
          }
          index = next++;
        }
        // Two line moves a show, down and up: in all, as many as the waits have keys.
        const WaitResult one = runWithWaits(program, text, form, expected, 1, index == 0, moment);
        const std::lock_guard<std::mutex> lock(taking);
        all.complete = all.complete && one.complete;
        all.waitStartMissed += one.waitStartMissed;
        for (size_t stage = 0; stage < Answers.size(); ++stage) {
          all.keyMs[stage].insert(all.keyMs[stage].end(), one.keyMs[stage].begin(), one.keyMs[stage].end());
        }
        all.lineMoveMs.insert(all.lineMoveMs.end(), one.lineMoveMs.begin(), one.lineMoveMs.end());
        if (index == 0) {
          all.idleWakeupsPerSecond = one.idleWakeupsPerSecond;
          all.idleBytesPerSecond = one.idleBytesPerSecond;
          all.lineMoveBytes = one.lineMoveBytes;
        }
      }
    });
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s QUORBEL TEXT-FILE [RUNS [SHOWS-WITH-WAITS [SIDE-BY-SIDE]]]\n", argv[0]);
    return 2;
  }
  std::ifstream file(argv[2], std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // 0 runs or 0 shows with waits leave that part out.
  const int runs = argc > 3 ? std::max(0, std::atoi(argv[3])) : 5;
  const int showsWithWaits = argc > 4 ? std::max(0, std::atoi(argv[4])) : 200;
  // One show fewer than the processors: every show and the thread reading it find one
  // free. With more, a woken reader (or the kernel's worker carrying a key to the
  // program) can wait behind another show's start or end, and the figures would measure
  // the crowd rather than the program.
  const int processors = static_cast<int>(std::thread::hardware_concurrency());
  const int sideBySide = argc > 5 ? std::max(1, std::atoi(argv[5])) : std::max(1, processors - 1);
  const Form forms[] = {
      {"palette", "--colour=palette", {ColourDepth::Indexed256, PaletteControl::Osc4, true}},
      {"24bit", "--colour=24bit", {ColourDepth::TrueColour, PaletteControl::None, true}},
  };
  // TERM=linux as the program takes it: the terminfo entry's 8 colours and bce, the
  // console's palette commands, no queries.
  TerminalCapabilities linuxConsole{ColourDepth::Indexed16, PaletteControl::LinuxConsole, true};
  linuxConsole.brightSetsBold = true;
  linuxConsole.cursorInCellColour = true;
  linuxConsole.paletteShowsOnRedraw = true;
  const Form slowForms[] = {forms[0], forms[1], {"TERM=linux", "--colour=auto", linuxConsole, "linux", false}};
  std::vector<Screens> expected;
  for (const Form& form : forms) {
    expected.push_back(testing_support::screensAtTheWaits(form.capabilities, text));
  }
  std::vector<Screens> slowExpected(expected);
  slowExpected.push_back(testing_support::screensAtTheWaits(slowForms[2].capabilities, text));
  const std::string program = std::filesystem::absolute(argv[1]).string();

  if (runs > 0) {
    std::printf(
        "Keys typed ahead, so the show never waits; local link, %d runs each, min / median / max "
        "(load average before: %s):\n\n",
        runs, testing_support::loadAverage().c_str());
    std::printf(
        "| form | bytes per show | CPU / wall | wall / schedule | peak RSS, VmHWM (KB) |\n|---|---|---|---|---|\n");
    for (size_t f = 0; f < std::size(forms); ++f) {
      std::vector<double> cpu;
      std::vector<double> lateness;
      std::vector<double> peak;
      size_t bytes = 0;
      int incomplete = 0;
      for (int run = 0; run < runs; ++run) {
        const ScheduleResult r = runOnSchedule(program, text, forms[f], expected[f], {"local", 0});
        if (!r.complete) {
          ++incomplete;  // left out of the figures
          continue;
        }
        cpu.push_back(100.0 * r.cpuOverWall);
        lateness.push_back(r.wallOverSchedule);
        peak.push_back(static_cast<double>(r.peakKb));
        bytes = r.bytes;
      }
      std::printf("| %s | %zu | %s | %s | %s |%s\n", forms[f].name, bytes, spread(cpu, "%.3f%%").c_str(),
                  spread(lateness, "%.4f").c_str(), spread(peak, "%.0f").c_str(),
                  incomplete == 0 ? "" : (" (" + std::to_string(incomplete) + " shows did not complete)").c_str());
      std::fflush(stdout);
    }
    std::printf("\n(load average after: %s)\n", testing_support::loadAverage().c_str());
  }

  std::printf("\nKeys typed ahead over slow links, one show each, side by side (load average before: %s):\n\n",
              testing_support::loadAverage().c_str());
  std::printf(
      "| form | link | bytes per show | title's fade-in steps seen | title complete, after the start (s) |"
      " pictures complete at their waits (title, logo, information) | wall / schedule | floor (s) | wall / floor "
      "|\n|---|---|---|---|---|---|---|---|---|\n");
  const Link links[] = {{"1 Mbit/s", 125'000}, {"115,200 baud", 11'520}, {"9,600 baud", 960}};
  struct SlowShow {
    std::string name;
    double floorSeconds = 0;
    ScheduleResult result;
  };
  std::vector<SlowShow> slow(std::size(slowForms) * std::size(links));
  {
    std::vector<std::thread> shows;
    for (size_t f = 0; f < std::size(slowForms); ++f) {
      for (size_t l = 0; l < std::size(links); ++l) {
        shows.emplace_back([&, f, l] {
          const Screens& screens = slowExpected[f];
          slow[f * std::size(links) + l] = {
              std::string(slowForms[f].name) + " | " + links[l].name,
              testing_support::linkFloorSeconds(screens, static_cast<double>(links[l].bytesPerSecond)),
              runOnSchedule(program, text, slowForms[f], screens, links[l])};
        });
      }
    }
    for (std::thread& show : shows) {
      show.join();
    }
  }
  for (const auto& [name, floorSeconds, r] : slow) {
    if (!r.complete) {
      std::printf("| %s | the show did not complete |\n", name.c_str());
      continue;
    }
    char title[32] = "never complete";
    if (r.titleSeenSeconds >= 0) {
      std::snprintf(title, sizeof title, "%.3f", r.titleSeenSeconds);
    }
    std::string pictures;
    for (const size_t stage : PictureWaits) {
      pictures += std::string(pictures.empty() ? "" : ", ") + (r.seenComplete[stage] ? "yes" : "no");
    }
    std::printf("| %s | %zu | %d | %s | %s | %.4f | %.2f | %.4f |\n", name.c_str(), r.bytes, r.titleStepsSeen, title,
                pictures.c_str(), r.wallOverSchedule, floorSeconds, r.wallSeconds / floorSeconds);
  }
  std::printf(
      "\nThe floor of a link: the designed schedule (%.2f s), or where longer, the time at which a key wait's"
      " characters stand and then what the link must carry from there on: that wait's complete screen and those"
      " after it, each drawn on a blank terminal, and what gives the terminal back:\n\n"
      "| form | characters of the waits' screens stand from (s: title, text page, logo, information) |"
      " complete screens there (bytes) |"
      " giving the terminal back (bytes) | floor at 9,600 baud (s) |\n|---|---|---|---|---|\n",
      static_cast<double>(slowExpected[0].back().micros) / 1e6);
  for (size_t f = 0; f < std::size(slowForms); ++f) {
    std::string times;
    std::string sizes;
    for (size_t stage = 0; stage < Answers.size(); ++stage) {
      char time[16];
      std::snprintf(time, sizeof time, "%.2f", static_cast<double>(slowExpected[f][stage].cellsMicros) / 1e6);
      times += (times.empty() ? "" : ", ") + std::string(time);
      sizes += (sizes.empty() ? "" : ", ") + std::to_string(slowExpected[f][stage].bytes);
    }
    std::printf("| %s | %s | %s (%zu in all) | %zu | %.2f |\n", slowForms[f].name, times.c_str(), sizes.c_str(),
                waitScreenBytes(slowExpected[f]), slowExpected[f].back().givingBack.size(),
                testing_support::linkFloorSeconds(slowExpected[f], 960));
  }
  std::printf("\n(load average after: %s)\n", testing_support::loadAverage().c_str());
  std::fflush(stdout);

  std::printf(
      "\nStopping at the waits, local link: %d shows, %d side by side (load average before: %s), half of them with "
      "each key typed at the instant its wait begins (the program seen asleep in it, /proc/PID/syscall), half once "
      "the picture has stood complete for 200 ms.\n"
      "Key to the first byte of its answer, min / p50 / p99 / max in ms (keys):\n\n",
      showsWithWaits, sideBySide, testing_support::loadAverage().c_str());
  std::printf("| form | key typed |");
  for (const char* name : WaitNames) {
    std::printf(" %s |", name);
  }
  std::printf(" text page, line moves | idle wake-ups/s | idle bytes/s | bytes per line move |\n|---|---|");
  for (size_t stage = 0; stage <= Answers.size() + 3; ++stage) {
    std::printf("---|");
  }
  std::printf("\n");
  const struct {
    KeyMoment moment;
    const char* name;
    int shows;
  } moments[] = {{KeyMoment::AtTheStart, "as the wait begins", (showsWithWaits + 1) / 2},
                 {KeyMoment::Later, "200 ms in", std::max(1, showsWithWaits / 2)}};
  for (size_t f = 0; f < std::size(forms); ++f) {
    for (const auto& moment : moments) {
      const WaitResult r =
          manyShowsWithWaits(program, text, forms[f], expected[f], moment.shows, sideBySide, moment.moment);
      std::printf("| %s | %s |", forms[f].name, moment.name);
      for (const std::vector<double>& delays : r.keyMs) {
        std::printf(" %s |", percentiles(delays).c_str());
      }
      std::printf(" %s |", percentiles(r.lineMoveMs).c_str());
      if (moment.moment == KeyMoment::Later) {
        std::printf(" %.2f | %.0f | %.0f |", r.idleWakeupsPerSecond, r.idleBytesPerSecond, r.lineMoveBytes);
      } else {
        std::printf(" - | - | - |");
      }
      if (r.waitStartMissed > 0) {
        std::printf(" (%d keys typed without the program seen asleep in its wait)", r.waitStartMissed);
      }
      std::printf("%s\n", r.complete ? "" : " (a show did not complete)");
      std::fflush(stdout);
    }
  }
  std::printf("\n(load average after: %s)\n", testing_support::loadAverage().c_str());

  // 16 and 256 colours reduce the DAC's colours to few: many fade steps change nothing sent.
  const Form reduced[] = {
      forms[0],
      {"256 colours", "--colour=256", {ColourDepth::Indexed256, PaletteControl::None, true}},
      {"16 colours", "--colour=16", {ColourDepth::Indexed16, PaletteControl::None, true}},
  };
  std::printf(
      "\nKeys typed ahead, local link, %d shows each, side by side (load average before: %s): the program's "
      "voluntary context switches (wake-ups) and write calls in a whole show, start and end included, "
      "min / median / max:\n\n| form | wake-ups | writes | wake-ups / writes |\n|---|---|---|---|\n",
      runs, testing_support::loadAverage().c_str());
  std::vector<ScheduleResult> counted(std::size(reduced) * static_cast<size_t>(runs));
  {
    std::vector<Screens> reducedExpected;
    for (const Form& form : reduced) {
      reducedExpected.push_back(testing_support::screensAtTheWaits(form.capabilities, text));
    }
    std::vector<std::thread> shows;
    for (size_t f = 0; f < std::size(reduced); ++f) {
      for (size_t run = 0; run < static_cast<size_t>(runs); ++run) {
        shows.emplace_back([&, f, run] {
          counted[f * static_cast<size_t>(runs) + run] =
              runOnSchedule(program, text, reduced[f], reducedExpected[f], {"local", 0});
        });
      }
    }
    for (std::thread& show : shows) {
      show.join();
    }
  }
  for (size_t f = 0; f < std::size(reduced); ++f) {
    std::vector<double> wakeups;
    std::vector<double> writes;
    std::vector<double> ratio;
    for (size_t run = 0; run < static_cast<size_t>(runs); ++run) {
      const ScheduleResult& r = counted[f * static_cast<size_t>(runs) + run];
      if (r.complete && r.wakeups >= 0 && r.writes > 0) {
        wakeups.push_back(static_cast<double>(r.wakeups));
        writes.push_back(static_cast<double>(r.writes));
        ratio.push_back(static_cast<double>(r.wakeups) / static_cast<double>(r.writes));
      }
    }
    std::printf("| %s | %s | %s | %s |\n", reduced[f].name, spread(wakeups, "%.0f").c_str(),
                spread(writes, "%.0f").c_str(), spread(ratio, "%.2f").c_str());
  }
  std::fflush(stdout);
  std::printf("\n(load average after: %s)\n", testing_support::loadAverage().c_str());
  return 0;
}
