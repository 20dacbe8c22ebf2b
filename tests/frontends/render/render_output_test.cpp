// SPDX-License-Identifier: GPL-2.0-or-later
// quorbel-render where its output does not simply go: standard output that cannot be
// written, standard output a terminal or a file (which decides whether a failure's report
// is on the end picture), and a disk that fills while the pictures are written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frontends/raster/screen_raster.h"
#include "frontends/render/png_file.h"
#include "frontends/render/show_capture.h"
#include "tests/support/processes.h"
#include "tests/support/show_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;

constexpr const char* Renderer = QUORBEL_RENDER_PROGRAM;

struct Outcome {
  int exitCode;
  std::string errors;
};

// Runs the renderer with its standard output into `standardOutput` (a file, a device or a
// terminal) and its standard error into `errors`. A `fileSizeLimit` (bytes) makes every
// write past it fail with EFBIG, SIGXFSZ ignored, as a write fails on a full disk.
Outcome runRenderer(std::vector<std::string> arguments, const fs::path& standardOutput, const fs::path& errors,
                    rlim_t fileSizeLimit = RLIM_INFINITY) {
  arguments.insert(arguments.begin(), Renderer);
  std::vector<char*> argv = testing_support::pointersTo(arguments);
  const pid_t child = ::fork();
  if (child == 0) {
    const int output = ::open(standardOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY, 0644);
    const int error = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const rlimit limit{fileSizeLimit, fileSizeLimit};
    if (output < 0 || error < 0 || ::dup2(output, STDOUT_FILENO) < 0 || ::dup2(error, STDERR_FILENO) < 0 ||
        std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      ::_exit(125);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) {
    return {-1, ""};
  }
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), readFile(errors)};
}

std::vector<std::string> namesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string pngOf(const raster::Raster& raster, const fs::path& path) {
  EXPECT_EQ(render::writePng(raster, path), "");
  std::string bytes = readFile(path);
  fs::remove(path);
  return bytes;
}

bool oneLine(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

TEST(RenderOutput, StandardOutputThatCannotBeWrittenEndsWith74AndOneLine) {
  struct Case {
    const char* name;
    bool withText;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"the names of the pictures", true, {}},
      {"the show's report, with --keys", false, {"--keys", "Space"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TemporaryDirectory data;
    if (c.withText) {
      data.writeFile("Quorbel.dat", testing_support::crlfLines(30));
    }
    std::vector<std::string> arguments{"--data-dir", data.path().string()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back((data.path() / "out").string());
    const Outcome outcome = runRenderer(arguments, "/dev/full", data.path() / "errors.txt");
    EXPECT_EQ(outcome.exitCode, 74);
    EXPECT_TRUE(oneLine(outcome.errors)) << outcome.errors;
    EXPECT_EQ(outcome.errors.rfind("quorbel-render: cannot write the ", 0), 0u) << outcome.errors;
  }
}

// A failure's report shows on the end picture where a show on a screen would show it: with
// standard output a terminal, and not with it a file.
TEST(RenderOutput, TheEndPictureHoldsTheReportOnlyWhenStandardOutputIsATerminal) {
  struct Case {
    const char* name;
    bool terminal;
    render::StandardOutput expected;
    const char* report;  // what standard output holds
  };
  const Case cases[] = {
      {"a terminal", true, render::StandardOutput::Console, nullptr},
      {"a file", false, render::StandardOutput::Redirected, "Runtime error 002 at 0001:0047.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TemporaryDirectory data;  // no Quorbel.dat: the show fails with 2
    fs::path standardOutput = data.path() / "stdout.txt";
    int terminal = -1;
    if (c.terminal) {
      terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
      ASSERT_GE(terminal, 0);
      ASSERT_EQ(::grantpt(terminal), 0);
      ASSERT_EQ(::unlockpt(terminal), 0);
      standardOutput = ::ptsname(terminal);
    }
    const fs::path out = data.path() / "screens";
    const Outcome outcome = runRenderer({"--data-dir", data.path().string(), "--keys", "Space", out.string()},
                                        standardOutput, data.path() / "errors.txt");
    if (terminal >= 0) {
      ::close(terminal);
    }
    EXPECT_EQ(outcome.exitCode, 2) << outcome.errors;
    if (c.report != nullptr) {
      EXPECT_EQ(readFile(standardOutput), c.report);
    }
    const render::ScriptedShow show =
        render::playShowWithKeys(data.path(), {headless::Input::character(' ')}, c.expected);
    EXPECT_EQ(readFile(out / "end.png"), pngOf(raster::rasterizeFrame(show.end), data.path() / "expected.png"));
  }
  // The two pictures differ at all: the report is drawn on one only.
  testing_support::TemporaryDirectory data;
  const auto endOf = [&](render::StandardOutput output) {
    return raster::rasterizeFrame(render::playShowWithKeys(data.path(), {headless::Input::character(' ')}, output).end)
        .pixels;
  };
  EXPECT_NE(endOf(render::StandardOutput::Console), endOf(render::StandardOutput::Redirected));
}

// A disk that fills: the picture being written leaves nothing under its name (nor a
// temporary file beside it), a movie of an earlier run stays as it was, and the pictures
// written before are whole. A key wait's PNG takes some 2 to 8 KiB and the movie over a
// megabyte: 1 KiB stops at the first picture, 256 KiB at the movie.
TEST(RenderOutput, ADiskThatFillsLeavesNoTruncatedPicture) {
  struct Case {
    rlim_t limit;
    size_t picturesWhole;  // of title, viewer, logo and info
    const char* failing;
  };
  const std::vector<std::string> pictures{"title.png", "viewer.png", "logo.png", "info.png"};
  for (const Case& c : {Case{1024, 0, "title.png"}, Case{rlim_t{256} * 1024, 4, "show.gif"}}) {
    SCOPED_TRACE(c.limit);
    testing_support::TemporaryDirectory data;
    data.writeFile("Quorbel.dat", testing_support::crlfLines(30));
    const fs::path out = data.path() / "out";
    fs::create_directories(out);
    const std::string old = "the movie of an earlier run";
    std::FILE* earlier = std::fopen((out / "show.gif").c_str(), "wb");
    ASSERT_NE(earlier, nullptr);
    std::fputs(old.c_str(), earlier);
    std::fclose(earlier);

    const Outcome outcome = runRenderer({"--data-dir", data.path().string(), out.string()}, "/dev/null",
                                        data.path() / "errors.txt", c.limit);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(oneLine(outcome.errors)) << outcome.errors;
    EXPECT_NE(outcome.errors.find(c.failing), std::string::npos) << outcome.errors;

    std::vector<std::string> expected(pictures.begin(),
                                      pictures.begin() + static_cast<std::ptrdiff_t>(c.picturesWhole));
    expected.emplace_back("show.gif");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(out), expected);
    EXPECT_EQ(readFile(out / "show.gif"), old);
    const render::ShowCapture capture = render::captureShowAtKeyWaits(data.path());
    ASSERT_EQ(capture.keyWaits.size(), pictures.size());
    for (size_t i = 0; i < c.picturesWhole; ++i) {
      EXPECT_EQ(readFile(out / pictures[i]),
                pngOf(raster::rasterizeFrame(capture.keyWaits[i]), data.path() / "expected.png"))
          << pictures[i];
    }
  }
}

}  // namespace
