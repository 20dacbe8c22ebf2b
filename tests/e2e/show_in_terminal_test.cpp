// SPDX-License-Identifier: GPL-2.0-or-later
// The quorbel executable in a real terminal (a tmux pane): the whole show, its ways out,
// and the terminal it leaves behind. Every wait is a bounded poll of the pane.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "charsets/cp437.h"
#include "core/screens/pictures.h"
#include "tests/support/processes.h"
#include "tmux_pane.h"

namespace {

namespace fs = std::filesystem;
using e2e::TmuxPane;

constexpr const char* Program = QUORBEL_PROGRAM;
constexpr const char* FirstCaption = "Quorbel Online Emag....";
constexpr const char* SecondCaption = "....Coming Soon...";
constexpr int CaptionRow = 11;  // row 12, 0-based

// A caption as its row shows it: centred, starting at 1-based column (80 - length) / 2.
std::string captionLine(const std::string& caption) {
  return std::string((80 - caption.size()) / 2 - 1, ' ') + caption;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// True when the pane shows `picture`'s characters row by row; blinking cells may show
// either their glyph or a blank, whichever phase the capture met.
bool showsPicture(const std::vector<std::string>& rows, const quorbel::ScreenImage& picture, int shownRows = 25) {
  if (static_cast<int>(rows.size()) < shownRows) {
    return false;
  }
  for (int row = 0; row < shownRows; ++row) {
    const std::vector<std::string> shown = e2e::splitCharacters(rows[static_cast<size_t>(row)]);
    if (shown.size() < 80) {
      return false;
    }
    for (int column = 0; column < 80; ++column) {
      const quorbel::TextCell& cell = picture[static_cast<size_t>(row) * 80 + static_cast<size_t>(column)];
      const std::string glyph(cp437::glyph(cell.character));
      const std::string& seen = shown[static_cast<size_t>(column)];
      if (seen != glyph && !((cell.attribute & 0x80) != 0 && seen == " ")) {
        return false;
      }
    }
  }
  return true;
}

class ShowInTerminal : public testing::Test {
 protected:
  ShowInTerminal() {
    directory_ = fs::temp_directory_path() / ("quorbel-e2e-data-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  ~ShowInTerminal() override {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  // Lines "Line 001" to "Line <count>", CR LF; line 5 is exactly 80 characters long.
  void writeNumberedText(int count) const {
    std::ofstream out(directory_ / "Quorbel.dat", std::ios::binary);
    for (int line = 1; line <= count; ++line) {
      char number[16];
      std::snprintf(number, sizeof number, "Line %03d", line);
      std::string text = number;
      if (line == 5) {
        text += std::string(80 - text.size(), '=');
      }
      out << text << "\r\n";
    }
  }

  TmuxPane::Options options(std::string standardOutput = "") const {
    TmuxPane::Options result;
    result.directory = directory_;
    result.standardOutput = std::move(standardOutput);
    return result;
  }

  static void waitForCaptions(const TmuxPane& pane) {
    ASSERT_TRUE(pane.waitForRow(CaptionRow, captionLine(FirstCaption))) << pane.dump();
    ASSERT_TRUE(pane.waitForRow(CaptionRow, captionLine(SecondCaption))) << pane.dump();
  }

  static void expectTerminalGivenBack(const TmuxPane& pane) {
    EXPECT_FALSE(pane.modesBefore().empty());
    EXPECT_EQ(pane.modesAfter(), pane.modesBefore()) << "terminal modes restored exactly";
    EXPECT_TRUE(pane.cursor().visible);
  }

  fs::path directory_;
};

TEST_F(ShowInTerminal, PlaysPagesAndEndsUnderTheInformationPicture) {
  writeNumberedText(100);
  const fs::path output = directory_ / "stdout.txt";
  TmuxPane pane(Program, options(output.string()));
  waitForCaptions(pane);
  ASSERT_TRUE(pane.waitFor([&] { return showsPicture(pane.rows(), quorbel::TitlePicture); })) << pane.dump();
  pane.sendKeys("Space");

  ASSERT_TRUE(pane.waitForRow(0, "Line 001")) << pane.dump();
  // The line of exactly 80 characters fills its row; the next starts the next row.
  EXPECT_TRUE(pane.waitForRow(4, "Line 005=====")) << pane.dump();
  EXPECT_TRUE(pane.waitForRow(5, "Line 006 ")) << pane.dump();
  const struct {
    const char* key;
    const char* top;
    const char* bottom;
  } paging[] = {
      {"NPage", "Line 024", "Line 046"}, {"NPage", "Line 047", "Line 069"}, {"Down", "Line 048", "Line 070"},
      {"Up", "Line 047", "Line 069"},    {"NPage", "Line 070", "Line 092"}, {"NPage", "Line 078", "Line 100"},
      {"PPage", "Line 055", "Line 077"}, {"PPage", "Line 032", "Line 054"}, {"PPage", "Line 009", "Line 031"},
      {"PPage", "Line 001", "Line 023"},
  };
  for (const auto& step : paging) {
    pane.sendKeys(step.key);
    ASSERT_TRUE(pane.waitForRow(0, step.top)) << step.key << " should show " << step.top << "\n" << pane.dump();
    EXPECT_TRUE(pane.waitForRow(22, step.bottom)) << pane.dump();
  }
  pane.sendKeys("Escape");
  ASSERT_TRUE(pane.waitFor([&] { return showsPicture(pane.rows(), quorbel::LogoPicture); })) << pane.dump();
  pane.sendKeys("Space");
  ASSERT_TRUE(pane.waitFor([&] { return showsPicture(pane.rows(), quorbel::InfoPicture); })) << pane.dump();
  pane.sendKeys("Space");

  ASSERT_EQ(pane.waitForExit(), 0) << pane.dump();
  EXPECT_TRUE(showsPicture(pane.rows(), quorbel::InfoPicture)) << pane.dump();
  const e2e::Cursor cursor = pane.cursor();
  EXPECT_EQ(cursor.column, 0);
  EXPECT_EQ(cursor.row, 10) << "the prompt comes on row 11, under the picture's text";
  expectTerminalGivenBack(pane);
  EXPECT_EQ(readFile(output), "") << "nothing goes to standard output on a normal run";
}

bool isReport(const std::string& text) {
  static const std::regex report("Runtime error 002 at [0-9A-F]{4}:[0-9A-F]{4}\\.");
  return std::regex_match(text, report);
}

// The line that follows the report on standard error, as the pane shows it: wrapped at 80.
std::vector<std::string> missingFileLines(const fs::path& directory, const std::string& name) {
  const std::string line = "quorbel: " + name + ": not found in " + fs::canonical(directory).string() + " (error 2)";
  std::vector<std::string> rows;
  for (size_t start = 0; start < line.size(); start += 80) {
    std::string row = line.substr(start, 80);
    rows.push_back(row + std::string(80 - row.size(), ' '));
  }
  return rows;
}

TEST_F(ShowInTerminal, MissingFileReportsOnTheFirstRowOfTheClearedScreenThenNamesTheFile) {
  TmuxPane pane(Program, options());
  waitForCaptions(pane);
  pane.sendKeys("Space");  // answers the title's wait, even if it comes during the fade-in
  ASSERT_EQ(pane.waitForExit(), 2) << pane.dump();
  const std::vector<std::string> rows = pane.rows();
  ASSERT_EQ(rows.size(), 25u);
  std::string first = rows[0];
  first.erase(first.find_last_not_of(' ') + 1);
  EXPECT_TRUE(isReport(first)) << pane.dump();
  const std::vector<std::string> named = missingFileLines(directory_, "Quorbel.dat");
  for (size_t row = 1; row < rows.size(); ++row) {
    EXPECT_EQ(rows[row], row <= named.size() ? named[row - 1] : std::string(80, ' ')) << pane.dump();
  }
  EXPECT_EQ(pane.cursor().row, 1 + static_cast<int>(named.size()));
  expectTerminalGivenBack(pane);
}

TEST_F(ShowInTerminal, MissingFileWithRedirectedOutputReportsIntoTheFileOnly) {
  const fs::path output = directory_ / "stdout.txt";
  const fs::path errors = directory_ / "stderr.txt";
  TmuxPane::Options redirected = options(output.string());
  redirected.standardError = errors.string();
  TmuxPane pane(Program, redirected);
  waitForCaptions(pane);
  pane.sendKeys("Space");
  ASSERT_EQ(pane.waitForExit(), 2) << pane.dump();
  const std::string report = readFile(output);
  ASSERT_GE(report.size(), 2u);
  EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
  EXPECT_TRUE(isReport(report.substr(0, report.size() - 2))) << report;
  EXPECT_EQ(readFile(errors), "") << "the line naming the file is for a person at a terminal only";
  for (const std::string& row : pane.rows()) {
    EXPECT_EQ(row, std::string(80, ' ')) << pane.dump();
  }
  expectTerminalGivenBack(pane);
}

TEST_F(ShowInTerminal, FileArgumentIsPagedInPlaceOfQuorbelDat) {
  writeNumberedText(3);  // the default file, which must not be shown
  fs::create_directories(directory_ / "elsewhere");
  std::ofstream(directory_ / "elsewhere" / "notes.txt", std::ios::binary) << "first note\r\nsecond note\r\n";
  TmuxPane::Options withFile = options();
  withFile.arguments = {"elsewhere/notes.txt"};
  TmuxPane pane(Program, withFile);
  waitForCaptions(pane);
  pane.sendKeys("Space");
  ASSERT_TRUE(pane.waitForRow(0, "first note")) << pane.dump();
  EXPECT_TRUE(pane.waitForRow(1, "second note")) << pane.dump();
  pane.sendKeys("C-c");
  ASSERT_EQ(pane.waitForExit(), 255) << pane.dump();
  expectTerminalGivenBack(pane);
}

TEST_F(ShowInTerminal, MissingFileArgumentIsNamedWithItsDirectory) {
  fs::create_directories(directory_ / "elsewhere");
  TmuxPane::Options withFile = options();
  withFile.arguments = {"elsewhere/../elsewhere/absent.txt"};
  TmuxPane pane(Program, withFile);
  waitForCaptions(pane);
  pane.sendKeys("Space");
  ASSERT_EQ(pane.waitForExit(), 2) << pane.dump();
  const std::vector<std::string> named = missingFileLines(directory_ / "elsewhere", "absent.txt");
  const std::vector<std::string> rows = pane.rows();
  for (size_t row = 0; row < named.size(); ++row) {
    EXPECT_EQ(rows[row + 1], named[row]) << pane.dump();
  }
}

TEST_F(ShowInTerminal, UnknownOptionLeavesTheTerminalUntouched) {
  TmuxPane::Options wrong = options();
  wrong.arguments = {"--bogus"};
  TmuxPane pane(Program, wrong);
  ASSERT_EQ(pane.waitForExit(), 64) << pane.dump();
  const std::vector<std::string> rows = pane.rows();
  EXPECT_TRUE(rows[0].starts_with("quorbel: unknown option '--bogus'")) << pane.dump();
  for (size_t row = 1; row < rows.size(); ++row) {
    EXPECT_EQ(rows[row], std::string(80, ' ')) << "nothing but the one line\n" << pane.dump();
  }
  EXPECT_EQ(pane.cursor().row, 1);
  expectTerminalGivenBack(pane);
}

TEST_F(ShowInTerminal, CtrlCAtTheTitleWaitEndsWith255AndCaretC) {
  writeNumberedText(3);
  TmuxPane pane(Program, options());
  waitForCaptions(pane);
  ASSERT_TRUE(pane.waitFor([&] { return showsPicture(pane.rows(), quorbel::TitlePicture); })) << pane.dump();
  pane.sendKeys("C-c");
  ASSERT_EQ(pane.waitForExit(), 255) << pane.dump();
  const e2e::Cursor cursor = pane.cursor();
  ASSERT_GE(cursor.row, 1);
  EXPECT_EQ(cursor.column, 0);
  EXPECT_TRUE(pane.rows()[static_cast<size_t>(cursor.row - 1)].starts_with("^C")) << pane.dump();
  expectTerminalGivenBack(pane);
}

TEST_F(ShowInTerminal, SecondCtrlCDuringAFadeEndsTheShowAtOnceWithoutCaretC) {
  writeNumberedText(3);
  TmuxPane pane(Program, options());
  waitForCaptions(pane);
  // The title picture stands on the screen from the start of its 4.5 s fade-in; a single
  // Ctrl-C would wait for the fade to end and then write ^C.
  ASSERT_TRUE(pane.waitFor([&] { return showsPicture(pane.rows(), quorbel::TitlePicture); })) << pane.dump();
  pane.sendKeys("C-c");
  pane.sendKeys("C-c");
  ASSERT_EQ(pane.waitForExit(), 255) << pane.dump();
  for (const std::string& row : pane.rows()) {
    EXPECT_EQ(row.find("^C"), std::string::npos) << "the break request ends the show, not the console\n" << pane.dump();
  }
  expectTerminalGivenBack(pane);
}

// tmux 3.3 takes palette commands for its pane without answering the query; its version
// answer is the sign. `script` between tmux and the program keeps every byte it sent.
TEST_F(ShowInTerminal, InTmuxTheShowFadesThroughThePanesPalette) {
  writeNumberedText(3);
  const fs::path sent = directory_ / "sent";
  TmuxPane::Options recorded = options();
  recorded.arguments = {"-q", "-e", "-f", "-c", Program, sent.string()};
  TmuxPane pane("/usr/bin/script", recorded);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!pane.exitCode().has_value() && std::chrono::steady_clock::now() < deadline) {
    pane.sendKeys("Escape");  // answers every wait: the three pictures' and the pager's
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  ASSERT_EQ(pane.waitForExit(), 0) << pane.dump();
  const std::string bytes = readFile(sent);
  ASSERT_NE(bytes.find("\x1b]4;0;rgb:"), std::string::npos) << "the palette is used";
  EXPECT_GT(bytes.rfind("\x1b]104\x1b\\"), bytes.rfind("\x1b]4;")) << "and given back after its last change";
  // A 24-bit show is about 800 KB; through the palette a fade step is a few hundred bytes.
  EXPECT_LT(bytes.size(), 150'000u);
}

// On a 256- and a 16-colour terminal the title comes out whole, its dark grey as the
// grey ramp's 240 or as bright black, never lost to black.
TEST_F(ShowInTerminal, TheTitleShowsInEachIndexedForm) {
  struct Case {
    const char* argument;
    const char* darkGrey;
  };
  for (const Case& c : {Case{"--colour=256", "38;5;240m"}, Case{"--colour=16", "\x1b[90m"}}) {
    writeNumberedText(3);
    TmuxPane::Options form = options();
    form.arguments = {c.argument};
    TmuxPane pane(Program, form);
    std::string styled;
    EXPECT_TRUE(pane.waitFor([&] {
      styled.clear();
      for (const std::string& row : pane.styledRows()) {
        styled += row;
      }
      return showsPicture(pane.rows(), quorbel::TitlePicture) && styled.find(c.darkGrey) != std::string::npos;
    })) << c.argument
        << "\n"
        << pane.dump();
    EXPECT_EQ(styled.find("38;2;"), std::string::npos) << c.argument;
    pane.sendKeys("C-c");
    EXPECT_EQ(pane.waitForExit(), 255) << c.argument;
  }
}

// GNU screen reads 24-bit colour codes as "dim". Inside it, with the outer terminal's
// COLORTERM=truecolor still in the environment (and tmux's TMUX further out), the title
// must come out in the 16 colours screen knows: dark grey as bright black, nothing dim.
TEST_F(ShowInTerminal, InsideGnuScreenTheTitleKeepsItsColours) {
  writeNumberedText(3);
  ASSERT_EQ(::setenv("COLORTERM", "truecolor", 1), 0);
  // screen's sockets in a directory of the test's own (screen(1), SCREENDIR, which must be
  // the user's alone): its default, /run/screen, is made at boot by the screen package, and
  // a user can make it nowhere else.
  const fs::path sockets = directory_ / "screens";
  fs::create_directories(sockets);
  fs::permissions(sockets, fs::perms::owner_all);
  ASSERT_EQ(::setenv("SCREENDIR", sockets.c_str(), 1), 0);
  TmuxPane::Options inScreen = options();
  // -U: screen takes UTF-8 from the locale otherwise, and CI may run with none.
  inScreen.arguments = {"-U", "-q", Program};
  TmuxPane pane("/usr/bin/screen", inScreen);
  ::unsetenv("COLORTERM");
  ::unsetenv("SCREENDIR");
  std::string styled;
  // The fade-in ends with dark grey shown as bright black.
  ASSERT_TRUE(pane.waitFor([&] {
    styled.clear();
    for (const std::string& row : pane.styledRows()) {
      styled += row;
    }
    return showsPicture(pane.rows(), quorbel::TitlePicture) && styled.find("\x1b[90m") != std::string::npos;
  })) << pane.dump();
  EXPECT_EQ(styled.find("\x1b[2m"), std::string::npos) << "no cell is dim";
  pane.sendKeys("C-c");
}

// Stopped half-faded, the show leaves the caption in the colour it was found in, not in the
// fade's grey.
TEST_F(ShowInTerminal, TerminationSignalDuringAFadeEndsWith255InTheColoursFoundAtStart) {
  writeNumberedText(3);
  TmuxPane::Options trueColour = options();
  trueColour.arguments = {"--colour=24bit"};  // the fade shows in the cells' own colours
  TmuxPane pane(Program, trueColour);
  ASSERT_TRUE(pane.waitForRow(CaptionRow, captionLine(FirstCaption))) << pane.dump();
  const std::string fullGrey = "\x1b[38;2;170;170;170mQuorbel";
  const auto captionStyle = [&] { return pane.styledRows().at(static_cast<size_t>(CaptionRow)); };
  ASSERT_TRUE(pane.waitFor([&] {
    const std::string row = captionStyle();
    return row.find("Quorbel") != std::string::npos && row.find(fullGrey) == std::string::npos;
  })) << "the fade-out after the caption begins\n"
      << captionStyle();
  const std::optional<int> pid = pane.programPid();
  ASSERT_TRUE(pid.has_value());
  ASSERT_EQ(::kill(*pid, SIGTERM), 0);
  ASSERT_EQ(pane.waitForExit(), 255) << pane.dump();
  for (const std::string& row : pane.rows()) {
    EXPECT_EQ(row.find("^C"), std::string::npos) << "a break request writes no ^C\n" << pane.dump();
  }
  EXPECT_NE(captionStyle().find(fullGrey), std::string::npos) << captionStyle();
  expectTerminalGivenBack(pane);
}

TEST_F(ShowInTerminal, CtrlZSuspendsWithTheTerminalGivenBackAndRedrawsOnResume) {
  writeNumberedText(3);
  TmuxPane::Options suspending = options();
  suspending.afterStop = "printf 'shell output while stopped\\n'";
  TmuxPane pane(Program, suspending);
  ASSERT_TRUE(pane.waitForRow(CaptionRow, captionLine(FirstCaption))) << pane.dump();
  pane.sendKeys("C-z");
  ASSERT_EQ(pane.waitForStop(), 128 + SIGTSTP) << pane.dump();
  EXPECT_EQ(pane.modesWhileStopped(), pane.modesBefore()) << "terminal modes restored while stopped";
  // Continued, the show goes on where it was, on a screen drawn anew.
  ASSERT_TRUE(pane.waitForRow(CaptionRow, captionLine(SecondCaption))) << pane.dump();
  EXPECT_TRUE(pane.waitFor([&] {
    const std::vector<std::string> rows = pane.rows();
    for (size_t row = 0; row < rows.size(); ++row) {
      if (rows[row].find("shell output") != std::string::npos ||
          (row != CaptionRow && rows[row] != std::string(80, ' '))) {
        return false;
      }
    }
    return true;
  })) << pane.dump();
  const std::optional<int> pid = pane.programPid();
  ASSERT_TRUE(pid.has_value());
  ASSERT_EQ(::kill(*pid, SIGTERM), 0);
  ASSERT_EQ(pane.waitForExit(), 255) << pane.dump();
  expectTerminalGivenBack(pane);
}

TEST_F(ShowInTerminal, SmallTerminalAsksToGrowThenShowsTheShowOn24Rows) {
  writeNumberedText(3);
  TmuxPane::Options small = options();
  small.columns = 60;
  small.rows = 20;
  TmuxPane pane(Program, small);
  ASSERT_TRUE(pane.waitForText("at least 80 x 24. This one is 60 x 20.")) << pane.dump();
  pane.resize(80, 24);
  ASSERT_TRUE(pane.waitForRow(CaptionRow, captionLine(FirstCaption))) << pane.dump();
  pane.sendKeys("C-c");  // acted on at the next console output
  ASSERT_EQ(pane.waitForExit(), 255) << pane.dump();
  expectTerminalGivenBack(pane);
}

struct Finished {
  int exitCode;
  std::string standardOutput;
  std::string standardError;
};

std::string readAll(int fd) {
  std::string text;
  char buffer[512];
  for (ssize_t count = 0; (count = ::read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(count));
  }
  ::close(fd);
  return text;
}

// Runs the program in a session of its own, which has no controlling terminal; fails the
// test if it is still running after 30 s.
Finished runWithoutTerminal(const std::vector<std::string>& arguments) {
  int outPipe[2];
  int errPipe[2];
  EXPECT_EQ(::pipe(outPipe), 0);
  EXPECT_EQ(::pipe(errPipe), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
  for (const int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
    posix_spawn_file_actions_addclose(&actions, fd);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);  // a new session has no controlling terminal
  std::vector<std::string> words{Program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  const std::vector<char*> argv = testing_support::pointersTo(words);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, Program, &actions, &attributes, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(outPipe[1]);
  ::close(errPipe[1]);

  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  pid_t ended = 0;
  while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (ended == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ADD_FAILURE() << "the program waited instead of ending";
  }
  Finished finished{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(outPipe[0]), readAll(errPipe[0])};
  return finished;
}

TEST(ShowWithoutTerminal, SaysSoAndFailsAtOnce) {
  const Finished finished = runWithoutTerminal({});
  EXPECT_NE(finished.exitCode, 0);
  EXPECT_NE(finished.standardError.find("terminal"), std::string::npos) << finished.standardError;
}

TEST(ShowWithoutTerminal, AnswersHelpVersionAndWrongOptionsWithoutOne) {
  const Finished help = runWithoutTerminal({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.standardOutput.starts_with("Usage: quorbel [OPTION]... [FILE]\n")) << help.standardOutput;
  EXPECT_EQ(help.standardError, "");

  const Finished version = runWithoutTerminal({"-V"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(std::regex_match(version.standardOutput, std::regex("quorbel [0-9]+\\.[0-9]+(\\.[0-9]+)?\n")))
      << version.standardOutput;

  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{"--bogus"}, {"-x", "--help"}, {"a.txt", "b.txt"}, {"--help=yes"}, {"--\x1b[2J"}}) {
    const Finished refused = runWithoutTerminal(wrong);
    EXPECT_EQ(refused.exitCode, 64) << wrong[0];
    EXPECT_EQ(refused.standardOutput, "");
    EXPECT_TRUE(refused.standardError.starts_with("quorbel: ")) << refused.standardError;
    EXPECT_EQ(std::count(refused.standardError.begin(), refused.standardError.end(), '\n'), 1) << refused.standardError;
    EXPECT_EQ(refused.standardError.find('\x1b'), std::string::npos) << "an argument never reaches the terminal raw";
  }
}

}  // namespace
