// SPDX-License-Identifier: GPL-2.0-or-later
// quorbel-render --keys as a person runs it: the screens it writes, what it prints and its
// exit code, for a show that ends, fails, is broken off, or waits for more keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontends/render/show_capture.h"
#include "tests/support/processes.h"
#include "tests/support/show_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::runCommand;

// Runs the renderer as a child process with --keys and checks the files it leaves, its output and
// its exit code. The data directory is temporary, with or without Quorbel.dat, and the pictures go
// into a directory below it, so they disappear with it. The failure test also plays the same key
// in-process with playShowWithKeys, because text can be read from a frame's cells but not from a
// PNG.
constexpr const char* Renderer = QUORBEL_RENDER_PROGRAM;

// Sorted, because a directory is listed in no fixed order. A directory that does not exist gives
// an empty list, so a test can check that nothing was written even if the directory was never
// made.
std::vector<std::string> picturesIn(const fs::path& directory) {
  std::vector<std::string> names;
  if (fs::exists(directory)) {
    for (const auto& entry : fs::directory_iterator(directory)) {
      names.push_back(entry.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(RenderWithKeys, WritesEveryKeyWaitAndTheEndWithTheShowsOutputAndExitCode) {
  struct Case {
    const char* name;
    std::optional<std::string> text;  // none: no Quorbel.dat
    const char* keys;
    int exitCode;
    // A wait takes one key, and a wait that finds no key left is still written: "Space Esc" gives
    // three pictures for two keys and exit code 1, while the seven keys of the first case give
    // seven.
    size_t waits;
    std::string output;
  };
  const std::string longText = testing_support::crlfLines(60);
  const Case cases[] = {
      {"paged to the end", longText, "Space PgDn PgDn Up Esc Space Space", 0, 7, ""},
      {"missing file", std::nullopt, "Space", 2, 1, "Runtime error 002 at 0001:0047.\r\n"},
      {"break in the viewer", longText, "Space Down Break", 255, 3, ""},
      {"keys run out", longText, "Space Esc", 1, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TemporaryDirectory data;
    if (c.text) {
      data.writeFile("Quorbel.dat", *c.text);
    }
    const fs::path out = data.path() / "screens";
    const testing_support::CommandResult result =
        runCommand({Renderer, "--data-dir", data.path().string(), "--keys", c.keys, out.string()});
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.output, c.output);
    std::vector<std::string> expected;
    for (size_t wait = 1; wait <= c.waits; ++wait) {
      expected.push_back((wait < 10 ? "wait-0" : "wait-") + std::to_string(wait) + ".png");
    }
    // "end.png" sorts before "wait-", so putting it in front keeps the list in the order
    // picturesIn returns. The padded numbers sort correctly up to 99.
    expected.insert(expected.begin(), "end.png");
    EXPECT_EQ(picturesIn(out), expected);
  }
}

// The end screen is the screen as the show left it: after a failure the cleared screen,
// which no key wait showed, and on a console the report on it (where the report shows:
// render_output_test.cpp).
TEST(RenderWithKeys, TheEndScreenOfAFailureHoldsItsReport) {
  // Quorbel.dat is left out on purpose: the show fails with 2 after the title's key.
  testing_support::TemporaryDirectory data;
  const fs::path out = data.path() / "screens";
  ASSERT_EQ(runCommand({Renderer, "--data-dir", data.path().string(), "--keys", "Space", out.string()}).exitCode, 2);
  const std::string end = readFile(out / "end.png");
  EXPECT_FALSE(end.empty());
  EXPECT_NE(end, readFile(out / "wait-01.png"));
  const render::ScriptedShow show = render::playShowWithKeys(data.path(), {headless::Input::character(' ')});
  std::string firstRow;
  // The report is 31 characters long without its line end, which moves the cursor and is not found
  // in a cell.
  for (uint8_t column = 0; column < 31; ++column) {
    firstRow.push_back(static_cast<char>(show.end.character(column, 0)));
  }
  EXPECT_EQ(firstRow, "Runtime error 002 at 0001:0047.");
  EXPECT_EQ(show.standardOutput, "Runtime error 002 at 0001:0047.\r\n");
}

// The width and height a PNG's header gives (its IHDR chunk, first after the signature).
std::pair<uint32_t, uint32_t> pngSize(const std::string& png) {
  // PNG numbers are big-endian: 00 00 02 D0 is 2 * 256 + 208 = 720. The cast keeps a byte such as
  // D0 from being sign-extended where char is signed, and the loop stops at the end of a file that
  // is too short.
  const auto number = [&png](size_t at) {
    uint32_t value = 0;
    for (size_t i = at; i < at + 4 && i < png.size(); ++i) {
      value = value << 8U | static_cast<uint8_t>(png[i]);
    }
    return value;
  };
  // The signature takes 8 bytes and the chunk's length and type 4 each, so the width starts at 16
  // and the height at 20.
  return {number(16), number(20)};
}

TEST(RenderWithKeys, DrawsEveryPictureInTheAspectAsked) {
  struct Case {
    std::vector<std::string> aspect;
    uint32_t height;
  };
  // The width stays 720 in all three cases; 4:3 stretches only the height, to 720 * 3 / 4 = 540.
  for (const Case& c : {Case{{}, 400}, Case{{"--aspect=square"}, 400}, Case{{"--aspect=4:3"}, 540}}) {
    SCOPED_TRACE(c.aspect.empty() ? "the default" : c.aspect[0]);
    testing_support::TemporaryDirectory data;
    data.writeFile("Quorbel.dat", testing_support::crlfLines(60));
    const fs::path out = data.path() / "screens";
    std::vector<std::string> arguments{Renderer, "--data-dir", data.path().string()};
    arguments.insert(arguments.end(), c.aspect.begin(), c.aspect.end());
    arguments.insert(arguments.end(), {"--keys", "Space Esc Space Space", out.string()});
    ASSERT_EQ(runCommand(arguments).exitCode, 0);
    const std::vector<std::string> names = picturesIn(out);
    // Four key waits and the end screen.
    ASSERT_EQ(names.size(), 5u);
    for (const std::string& name : names) {
      EXPECT_EQ(pngSize(readFile(out / name)), (std::pair<uint32_t, uint32_t>{720, c.height})) << name;
    }
  }
}

TEST(RenderWithKeys, AnUnknownKeyNameWritesNothingAndSaysWhich) {
  testing_support::TemporaryDirectory data;
  const fs::path out = data.path() / "screens";
  // The shell joins standard error to standard output, so that the message can be looked for in
  // result.output.
  const testing_support::CommandResult result =
      runCommand({"sh", "-c", std::string(Renderer) + " --keys 'Space Pgdown' " + out.string() + " 2>&1"});
  EXPECT_EQ(result.exitCode, 64) << "a wrong command line";
  EXPECT_NE(result.output.find("unknown key 'Pgdown'"), std::string::npos) << result.output;
  // The valid Space before the wrong name must not lead to a picture either.
  EXPECT_TRUE(picturesIn(out).empty());
}

}  // namespace
