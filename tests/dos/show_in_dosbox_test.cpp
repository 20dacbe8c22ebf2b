// SPDX-License-Identifier: GPL-2.0-or-later
// QUORBEL.COM in DOSBox: the same show as on the emulated PC, the same exit codes, the
// failure report, the break key, and the machine given back as it was found.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/show/program.h"
#include "frontends/headless/scripted_host.h"
#include "frontends/raster/screen_raster.h"
#include "frontends/render/show_capture.h"
#include "tests/dos/dosbox_screens.h"
#include "tests/dos/dosbox_session.h"
#include "tests/support/processes.h"
#include "tests/support/show_fixture.h"

namespace {

using dosbox::Options;
using dosbox::Session;
using dosbox::waitForScreen;
using namespace std::chrono_literals;

const std::filesystem::path Programs{QUORBEL_DOS_PROGRAMS};

std::string thirtyLines() { return testing_support::crlfLines(30, "A line of the DOSBox run, number "); }

// After the show: the cursor in its start-up shape at `position`, the vectors as found.
void expectMachineGivenBack(const Session& session, const std::string& position) {
  const auto before = session.stateBefore();
  const auto after = session.stateAfter();
  ASSERT_TRUE(before && after);
  EXPECT_EQ(after->cursorShape, before->cursorShape);
  if (!position.empty()) {
    EXPECT_EQ(after->cursorPosition, position);
  }
  EXPECT_EQ(after->vectors, before->vectors);
}

Options withDataFile(const std::string& name) {
  Options options;
  options.dataFileName = name;
  options.dataFile = thirtyLines();
  return options;
}

TEST(ShowInDosBox, PlaysTheWholeShowOnRealKeyEventsAsTheEmulatedPcShowsIt) {
  testing_support::TemporaryDirectory data;
  data.writeFile("Quorbel.dat", thirtyLines());
  const render::ShowCapture expected = render::captureShowAtKeyWaits(data.path());
  ASSERT_EQ(expected.keyWaits.size(), 4u);

  Options options = withDataFile("QUORBEL.DAT");
  options.holdFinalScreen = true;
  Session session(Programs, options);
  const char* keys[] = {"space", "Escape", "space", "space"};
  const char* screens[] = {"title", "viewer", "logo", "information"};
  for (size_t wait = 0; wait < 4; ++wait) {
    EXPECT_EQ(waitForScreen(session, expected.keyWaits[wait]), "") << "at the " << screens[wait] << " wait";
    session.pressKey(keys[wait]);
  }
  // The screen the show leaves: the information picture with the cursor under its text, in
  // the scan lines a VGA BIOS gives 06h/07h. The poll waits for the cursor's on phase.
  EXPECT_EQ(waitForScreen(session, expected.finalScreen), "") << "after the show";
  session.pressKey("space");
  EXPECT_EQ(session.waitForExitCode(60s), 0) << session.log();
  expectMachineGivenBack(session, "row 11 column 1");
}

// An extended key is two codes: 0, then its scan code at the next read. Right at the title
// wait leaves 77 for the viewer, which ignores it; Down at the logo wait also answers the
// information picture's wait, so the show ends with no fourth key.
TEST(ShowInDosBox, AnExtendedKeyAnswersTwoKeyReads) {
  testing_support::TemporaryDirectory data;
  data.writeFile("Quorbel.dat", thirtyLines());
  const render::ShowCapture expected = render::captureShowAtKeyWaits(data.path());
  ASSERT_EQ(expected.keyWaits.size(), 4u);

  Session session(Programs, withDataFile("QUORBEL.DAT"));
  ASSERT_EQ(waitForScreen(session, expected.keyWaits[0]), "");
  session.pressKey("Right");
  ASSERT_EQ(waitForScreen(session, expected.keyWaits[1]), "");
  session.pressKey("Escape");
  ASSERT_EQ(waitForScreen(session, expected.keyWaits[2]), "");
  session.pressKey("Down");
  EXPECT_EQ(session.waitForExitCode(60s), 0) << session.log();
  expectMachineGivenBack(session, "row 11 column 1");
}

TEST(ShowInDosBox, PagesTheTextWithTheCursorKeys) {
  Session session(Programs, withDataFile("QUORBEL.DAT"));
  testing_support::TemporaryDirectory data;
  data.writeFile("Quorbel.dat", thirtyLines());
  const render::ShowCapture expected = render::captureShowAtKeyWaits(data.path());
  ASSERT_EQ(expected.keyWaits.size(), 4u);
  ASSERT_EQ(waitForScreen(session, expected.keyWaits[0]), "");
  session.pressKey("space");
  ASSERT_EQ(waitForScreen(session, expected.keyWaits[1]), "");
  // PgDn shows lines 8 to 30, so row 1 holds line 8; PgUp goes back to the first page.
  session.pressKey("Next");
  platform::Frame paged = expected.keyWaits[1];
  for (uint8_t row = 0; row < 23; ++row) {
    const std::string line = "A line of the DOSBox run, number " + std::to_string(row + 8);
    for (uint8_t column = 0; column < 80; ++column) {
      paged.cells[platform::VgaAdapter::cellOffset(column, row)] =
          static_cast<uint8_t>(column < line.size() ? line[column] : ' ');
    }
  }
  EXPECT_EQ(waitForScreen(session, paged), "");
  session.pressKey("Prior");
  EXPECT_EQ(waitForScreen(session, expected.keyWaits[1]), "");
}

// The file's control bytes show as their glyphs: a BS moves nothing back and a BEL rings
// nothing, so every row of the page is the emulated PC's (whose page the viewer's tests hold
// to the file's bytes).
TEST(ShowInDosBox, ShowsEveryControlByteOfTheTextAsItsGlyph) {
  std::string controls;
  for (int byte = 0; byte < 0x20; ++byte) {
    if (byte != '\n' && byte != '\r' && byte != 0x1A) {
      controls += static_cast<char>(byte);
    }
  }
  Options options;
  options.dataFileName = "QUORBEL.DAT";
  options.dataFile = "abc\bdef\r\nbell\ahere\r\nrow three\r\n" + controls + "\x7F\r\n";
  testing_support::TemporaryDirectory data;
  data.writeFile("Quorbel.dat", options.dataFile);
  const render::ShowCapture expected = render::captureShowAtKeyWaits(data.path());
  ASSERT_EQ(expected.keyWaits.size(), 4u);

  Session session(Programs, options);
  ASSERT_EQ(waitForScreen(session, expected.keyWaits[0]), "");
  session.pressKey("space");
  EXPECT_EQ(waitForScreen(session, expected.keyWaits[1]), "");
  for (const char* key : {"Escape", "space", "space"}) {
    session.pressKey(key);
  }
  EXPECT_EQ(session.waitForExitCode(60s), 0) << session.log();
}

TEST(ShowInDosBox, MissingFileEndsWithCode2AndTheReportWithTheCursorBack) {
  Options options;
  options.typeAhead = true;
  options.redirectOutput = true;
  Session session(Programs, options);
  EXPECT_EQ(session.waitForExitCode(90s), 2) << session.log();
  EXPECT_EQ(session.output(), "Runtime error 002 at 0001:0047.\r\n");
  // The report went into the file: the cursor stays where the viewer's clear put it.
  expectMachineGivenBack(session, "row 1 column 1");
}

TEST(ShowInDosBox, CtrlBreakAtAKeyWaitEndsWith255AndGivesBackTheCursorAndTheVectors) {
  testing_support::TemporaryDirectory data;
  data.writeFile("Quorbel.dat", thirtyLines());
  const render::ShowCapture expected = render::captureShowAtKeyWaits(data.path());
  ASSERT_FALSE(expected.keyWaits.empty());

  Options options = withDataFile("QUORBEL.DAT");
  options.breakKey = true;
  options.redirectOutput = true;
  Session session(Programs, options);
  ASSERT_EQ(waitForScreen(session, expected.keyWaits[0]), "");
  session.pressKey("ctrl+Scroll_Lock");
  EXPECT_EQ(session.waitForExitCode(60s), 255) << session.log();
  EXPECT_EQ(session.output(), "");
  // "^C" and a line end below the second caption's line end.
  expectMachineGivenBack(session, "row 14 column 1");
}

// Far more than DOSBox reads in the time of a test: a file that had to be read to its end
// would never be done.
constexpr uint64_t HugeFileBytes = uint64_t{2} << 30;

// The show's key waits with `text` as its data file, as the emulated PC shows them.
std::vector<platform::Frame> keyWaitsWith(const std::string& text) {
  testing_support::TemporaryDirectory data;
  data.writeFile("Quorbel.dat", text);
  return render::captureShowAtKeyWaits(data.path()).keyWaits;
}

// A sparse file is all zeros, none of which ends a line: the loader must read it all.
TEST(ShowInDosBox, CtrlBreakWhileAHugeFileLoadsEndsWith255AndLeavesTheClearedScreenWithItsMark) {
  const std::vector<platform::Frame> empty = keyWaitsWith("");
  const platform::Frame& title = empty.at(0);
  const platform::Frame& cleared = empty.at(1);
  const platform::Frame broken = keyWaitsWith("^C\r\n").at(1);
  Options options;
  options.dataFileName = "QUORBEL.DAT";
  options.dataFileSize = HugeFileBytes;
  options.breakKey = true;
  options.redirectOutput = true;
  options.holdFinalScreen = true;
  Session session(Programs, options);
  ASSERT_EQ(waitForScreen(session, title), "");
  session.pressKey("space");
  ASSERT_EQ(waitForScreen(session, cleared), "") << "the viewer's screen, cleared for the loading";
  session.pressKey("ctrl+Scroll_Lock");
  // The cursor is back in its start-up shape under the mark, and blinks: a screenshot
  // without it matches.
  EXPECT_EQ(waitForScreen(session, broken), "");
  session.pressKey("space");
  EXPECT_EQ(session.waitForExitCode(60s), 255) << session.log();
  EXPECT_EQ(session.output(), "");
  expectMachineGivenBack(session, "row 2 column 1");
}

// 250 lines of many lengths, some wider than the screen, over more than two of the DOS
// layer's 8 KB read-ahead blocks: the CR LF of a line split by the first boundary, the
// dropped tail of a wide line crossing the second, and a hole of 2 GiB after them.
struct LinesOverBoundaries {
  std::string text;
  size_t line200Start = 0;
};

constexpr size_t ReadAheadBlockBytes = 8192;  // platform/dos/dos_services.cpp's read-ahead

LinesOverBoundaries linesOverReadAheadBoundaries() {
  LinesOverBoundaries file;
  std::string& text = file.text;
  bool crLfSplit = false;
  bool tailAcross = false;
  for (size_t number = 1; number <= 250; ++number) {
    size_t length = number * 53 % 170;
    if (!crLfSplit && text.size() + length + 2 > ReadAheadBlockBytes) {
      length = ReadAheadBlockBytes - 1 - text.size();  // CR the last byte of the first block, LF the first of the next
      crLfSplit = true;
    } else if (!tailAcross && text.size() + length + 2 > 2 * ReadAheadBlockBytes - 80) {
      length = 2 * ReadAheadBlockBytes + 100 - text.size();  // 80 bytes shown, the rest skipped over the boundary
      tailAcross = true;
    }
    if (number == 200) {
      file.line200Start = text.size();
    }
    std::string line = "Line " + std::to_string(number) + ":";
    for (size_t i = 0; line.size() < length; ++i) {
      line += static_cast<char>('A' + (number + i) % 26);
    }
    text += line.substr(0, length) + "\r\n";
  }
  return file;
}

TEST(ShowInDosBox, LoadsAFileOverTheReadAheadsBoundariesExactlyAndStopsAfter200Lines) {
  const LinesOverBoundaries file = linesOverReadAheadBoundaries();
  ASSERT_GT(file.line200Start, 2 * ReadAheadBlockBytes) << "both boundaries lie in lines the viewer shows";
  testing_support::TemporaryDirectory data;
  data.writeFile("Quorbel.dat", file.text);
  std::filesystem::resize_file(data.path() / "Quorbel.dat", HugeFileBytes);
  // PgDn from line 1 to the last page: lines 24, 47, ... 162, then 178 to 200.
  constexpr int PageDowns = 8;
  headless::ScriptedHost host;
  host.atWait(headless::Input::character(' '));
  for (int i = 0; i < PageDowns; ++i) {
    host.atWait(headless::Input::extended(platform::scan::PgDn));
  }
  host.atWait(headless::Input::esc()).atWait(headless::Input::character(' ')).atWait(headless::Input::character(' '));
  std::vector<platform::Frame> pages;
  host.observeWaits([&pages](platform::EmulatedPc& pc, size_t wait) {
    if (wait >= 1 && wait <= size_t{PageDowns} + 1) {
      pages.push_back(platform::captureFrame(pc));
    }
  });
  platform::EmulatedPc pc(&host);
  pc.dos().setCurrentDirectory(data.path().string());
  ASSERT_EQ(platform::runProgram(pc, &quorbel::programEntry), testing_support::exited(0));
  ASSERT_EQ(pages.size(), size_t{PageDowns + 1});

  Options options;
  options.dataFileName = "QUORBEL.DAT";
  options.dataFile = file.text;
  options.dataFileSize = HugeFileBytes;
  Session session(Programs, options);
  ASSERT_EQ(waitForScreen(session, keyWaitsWith("").at(0)), "");
  session.pressKey("space");
  for (size_t page = 0; page < pages.size(); ++page) {
    EXPECT_EQ(waitForScreen(session, pages[page]), "") << "after " << page << " PgDn";
    session.pressKey(page + 1 < pages.size() ? "Next" : "Escape");
  }
}

class DataFileName : public testing::TestWithParam<const char*> {};

// DOS upper-cases the name it is asked for; DOSBox's drive finds it under any case.
TEST_P(DataFileName, IsFoundUnderThisCase) {
  Options options = withDataFile(GetParam());
  options.typeAhead = true;
  Session session(Programs, options);
  EXPECT_EQ(session.waitForExitCode(90s), 0) << session.log();
}

INSTANTIATE_TEST_SUITE_P(ShowInDosBox, DataFileName, testing::Values("QUORBEL.DAT", "Quorbel.dat", "quorbel.dat"),
                         [](const testing::TestParamInfo<const char*>& parameter) {
                           std::string name;
                           for (const char* c = parameter.param; *c != '\0'; ++c) {
                             name += *c == '.' ? '_' : *c;
                           }
                           return name;
                         });

}  // namespace
