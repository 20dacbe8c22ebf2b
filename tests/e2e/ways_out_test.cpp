// SPDX-License-Identifier: GPL-2.0-or-later
// The ways out that a hostile or unlucky user takes: a Quorbel.dat that is no regular file,
// a huge one interrupted while it loads, and job control (Ctrl-Z then `kill %1`, a continue
// in the background). Each run ends, or waits, as documented, and the terminal's modes and
// cursor are as found. Every wait is a bounded poll.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tmux_pane.h"

namespace {

namespace fs = std::filesystem;
using e2e::TmuxPane;
using std::chrono::seconds;

constexpr const char* Program = QUORBEL_PROGRAM;
constexpr int CaptionRow = 11;  // row 12, 0-based
constexpr const char* FirstCaption = "Quorbel Online Emag....";
constexpr const char* SecondCaption = "....Coming Soon...";

bool blank(const std::vector<std::string>& rows) {
  for (const std::string& row : rows) {
    if (row.find_first_not_of(' ') != std::string::npos) {
      return false;
    }
  }
  return !rows.empty();
}

bool showsText(const std::vector<std::string>& rows, const std::string& text) {
  for (const std::string& row : rows) {
    if (row.find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// The state letter of /proc/PID/stat: R running, S sleeping, T stopped, Z ended.
char processState(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const size_t nameEnd = stat.rfind(')');
  return nameEnd == std::string::npos || nameEnd + 2 >= stat.size() ? '?' : stat[nameEnd + 2];
}

// A parameterised test's name: its row's.
template <typename Row>
std::string nameOf(const testing::TestParamInfo<Row>& row) {
  return row.param.name;
}

class WaysOut : public testing::Test {
 protected:
  WaysOut() {
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    directory_ = fs::temp_directory_path() / ("quorbel-e2e-ways-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(std::hash<std::string>{}(name)));
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  ~WaysOut() override {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  TmuxPane::Options options() const {
    TmuxPane::Options result;
    result.directory = directory_;
    return result;
  }
  fs::path textFile() const { return directory_ / "Quorbel.dat"; }
  void writeText() const { std::ofstream(textFile(), std::ios::binary) << "Line 1\r\nLine 2\r\n"; }

  // Both captions, then the title picture (neither blank nor a caption), passed with a key:
  // the text file is opened next.
  static void passTheTitle(const TmuxPane& pane) {
    ASSERT_TRUE(pane.waitForText(SecondCaption)) << pane.dump();
    ASSERT_TRUE(pane.waitFor([&] {
      const std::vector<std::string> rows = pane.rows();
      return !blank(rows) && !showsText(rows, SecondCaption);
    })) << pane.dump();
    pane.sendKeys("Space");
  }

  static void expectTerminalAsFound(const TmuxPane& pane) {
    EXPECT_FALSE(pane.modesBefore().empty());
    EXPECT_EQ(pane.modesAfter(), pane.modesBefore()) << "terminal modes as found";
    EXPECT_TRUE(pane.cursor().visible);
  }

  fs::path directory_;
};

// ---- A Quorbel.dat that is no regular file ----------------------------------------------

struct NotARegularFile {
  const char* name;
  void (*make)(const fs::path& file);
};

void PrintTo(const NotARegularFile& row, std::ostream* out) { *out << row.name; }

class NotARegularFileTest : public WaysOut, public testing::WithParamInterface<NotARegularFile> {};

// Each of these once blocked the open, spun forever or read the user's keys as the text.
TEST_P(NotARegularFileTest, FailsTheOpenAtOnceWithError5) {
  GetParam().make(textFile());
  TmuxPane pane(Program, options());
  passTheTitle(pane);
  pane.sendKeys("x");  // keys typed now must not become the text of a /dev/tty link
  ASSERT_EQ(pane.waitForExit(seconds(30)), 5) << pane.dump();
  EXPECT_TRUE(pane.rows().front().starts_with("Runtime error 005 at ")) << pane.dump();
  expectTerminalAsFound(pane);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotARegularFileTest,
    testing::Values(
        NotARegularFile{"FifoWithoutAWriter", [](const fs::path& file) { ::mkfifo(file.c_str(), 0600); }},
        NotARegularFile{"LinkToDevZero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
        NotARegularFile{"LinkToDevTty", [](const fs::path& file) { fs::create_symlink("/dev/tty", file); }}),
    nameOf<NotARegularFile>);

// ---- Interrupted while a huge file loads -----------------------------------------------

struct Interruption {
  const char* name;
  const char* key;   // sent to the pane, or null
  int signalNumber;  // sent to the program, or 0
};

void PrintTo(const Interruption& row, std::ostream* out) { *out << row.name; }

class InterruptedWhileLoading : public WaysOut, public testing::WithParamInterface<Interruption> {};

// A sparse file of 1 TiB without a line end would take minutes to skip through; the show
// must hear the interruption in the middle of it.
TEST_P(InterruptedWhileLoading, EndsWith255AndTheTerminalAsFound) {
  { std::ofstream touch(textFile()); }
  fs::resize_file(textFile(), uintmax_t{1} << 40);
  TmuxPane pane(Program, options());
  ASSERT_TRUE(pane.waitForText(FirstCaption)) << pane.dump();
  const std::optional<int> pid = pane.programPid();
  ASSERT_TRUE(pid.has_value());
  passTheTitle(pane);
  ASSERT_TRUE(pane.waitFor([&] { return blank(pane.rows()); })) << "the viewer's cleared screen\n" << pane.dump();
  ASSERT_TRUE(pane.waitFor([&] { return processState(*pid) == 'R'; })) << "busy loading";

  const Interruption& interruption = GetParam();
  if (interruption.key != nullptr) {
    pane.sendKeys(interruption.key);
  } else {
    ASSERT_EQ(::kill(*pid, interruption.signalNumber), 0);
  }
  ASSERT_EQ(pane.waitForExit(seconds(30)), 255) << pane.dump();
  EXPECT_EQ(showsText(pane.rows(), "^C"), interruption.key != nullptr) << "^C only for the break key\n" << pane.dump();
  expectTerminalAsFound(pane);
}

INSTANTIATE_TEST_SUITE_P(Ways, InterruptedWhileLoading,
                         testing::Values(Interruption{"CtrlC", "C-c", 0}, Interruption{"Sigterm", nullptr, SIGTERM},
                                         Interruption{"Sighup", nullptr, SIGHUP}),
                         nameOf<Interruption>);

// ---- Job control -------------------------------------------------------------------------

// bash's kill %1 sends SIGTERM and then SIGCONT to the stopped show, which is a background
// job then: it must end at once, without taking the terminal back.
//
// kill %1 leaves the job marked stopped in bash's table until its SIGCHLD handler hears of
// the continue, and a wait begun before that may hand back the stale stop status, 148, though
// the show went on to end (the shell line alone does it, without the show). kill -CONT %1
// marks a job it finds stopped as running at once, as bg would (bash's jobs.c, kill_pid), so
// the wait blocks until the end. Its own SIGCONT reaches a show already continued; one that
// has ended already leaves it no process to signal, which is no fault here.
TEST_F(WaysOut, KillAfterCtrlZEndsTheShowWith255) {
  writeText();
  TmuxPane::Options killing = options();
  killing.shell = TmuxPane::Options::Shell::InteractiveBash;
  killing.afterStop = "kill %1; kill -CONT %1 2>/dev/null";
  killing.resume = "wait -f %1";  // the job's end, not its next change
  TmuxPane pane(Program, killing);
  ASSERT_TRUE(pane.waitForText(FirstCaption)) << pane.dump();
  pane.sendKeys("C-z");
  ASSERT_EQ(pane.waitForStop(), 128 + SIGTSTP) << pane.dump();
  ASSERT_EQ(pane.waitForExit(seconds(30)), 255) << pane.dump();
  EXPECT_EQ(pane.modesWhileStopped(), pane.modesBefore());
  expectTerminalAsFound(pane);
}

struct BackgroundContinue {
  const char* name;
  TmuxPane::Options::Shell shell;
  const char* setup;
  const char* afterStop;
};

void PrintTo(const BackgroundContinue& row, std::ostream* out) { *out << row.name; }

class ContinuedInTheBackground : public WaysOut, public testing::WithParamInterface<BackgroundContinue> {};

// Continued while the shell keeps the terminal, the show waits asleep and touches nothing;
// brought to the foreground it draws its screen anew and goes on.
TEST_P(ContinuedInTheBackground, WaitsWithoutTouchingTheTerminalUntilFg) {
  writeText();
  TmuxPane::Options continuing = options();
  continuing.shell = GetParam().shell;
  continuing.setup = GetParam().setup;
  continuing.afterStop = GetParam().afterStop;
  continuing.gated = true;
  TmuxPane pane(Program, continuing);
  ASSERT_TRUE(pane.waitForText(FirstCaption)) << pane.dump();
  const std::optional<int> pid = pane.programPid();
  ASSERT_TRUE(pid.has_value());
  pane.sendKeys("C-z");
  ASSERT_EQ(pane.waitForStop(), 128 + SIGTSTP) << pane.dump();
  ASSERT_TRUE(pane.waitFor([&] { return processState(*pid) == 'S'; })) << "continued and asleep, not stopped";

  EXPECT_EQ(pane.modesNow(), pane.modesBefore()) << "no mode changed from the background";
  EXPECT_TRUE(showsText(pane.rows(), "in the background")) << "nothing drawn over the shell\n" << pane.dump();

  pane.openGate();  // the shell goes on: fg
  ASSERT_TRUE(pane.waitFor([&] {
    const std::vector<std::string> rows = pane.rows();
    return !showsText(rows, "in the background") && showsText(rows, SecondCaption);
  })) << "redrawn in the foreground, and the show went on\n"
      << pane.dump();
  ASSERT_EQ(::kill(*pid, SIGTERM), 0);
  ASSERT_EQ(pane.waitForExit(), 255) << pane.dump();
  expectTerminalAsFound(pane);
}

INSTANTIATE_TEST_SUITE_P(Shells, ContinuedInTheBackground,
                         testing::Values(
                             // With SIGTTOU ignored (as a job-control shell may leave it), a mode change from the
                             // background would go through unnoticed rather than stop the show.
                             BackgroundContinue{"OutsideSigcontWithSigttouIgnored", TmuxPane::Options::Shell::Posix,
                                                "trap '' TTOU", "echo in the background; kill -CONT %1"},
                             BackgroundContinue{"BgInAnInteractiveShell", TmuxPane::Options::Shell::InteractiveBash, "",
                                                "echo in the background; bg >/dev/null"}),
                         nameOf<BackgroundContinue>);

}  // namespace
