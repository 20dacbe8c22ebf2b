// SPDX-License-Identifier: GPL-2.0-or-later
// The text page viewer on its own: loading Quorbel.dat, paging, and its failures.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/show/program.h"
#include "core/termination/termination.h"
#include "core/viewer/text_viewer.h"
#include "platform/pc.h"
#include "tests/support/show_fixture.h"

namespace {

using headless::Input;
using testing_support::exited;
using testing_support::loadedLines;
using testing_support::rowText;
using testing_support::ShowRun;
using testing_support::viewerOnlyEntry;

// Braces here would pick the initializer-list constructor: two characters, not n.
std::string repeat(char c, size_t n) { return std::string(n, c); }  // NOLINT(modernize-return-braced-init-list)

// Each row is a file's bytes and the lines the loader must keep from them. The viewer alone is run
// on the file with one Esc waiting, so the run ends at the first page and the stored lines can be
// compared afterwards.
TEST(ViewerLoader, SplitsCutsAndEndsTheTextByItsRules) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> lines;
  };
  const std::string eighty = repeat('x', 80);
  // 127 bytes: the next byte is the last of the first 128-byte block.
  const std::string firstBlockBut1 = repeat('s', 60) + "\r\n" + repeat('t', 65);
  // Literals such as "AB\x1A" "CD" are split because a hex escape takes in all hex digits that
  // follow it, and C and D are hex digits. The row with a zero byte passes a length of 5, as the
  // string would otherwise end at that zero. In the two block rows the first byte of the line end
  // is byte 128 and its partner opens the second block, so the loader has to remember a CR, but
  // not an LF, from one block to the next.
  const Case cases[] = {
      {"CR LF line ends", "ABC\r\nDE\r\n", {"ABC", "DE"}},
      {"lone CR, last line without end", "ABC\rDE", {"ABC", "DE"}},
      {"empty lines count", "\r\n\r\n", {"", ""}},
      {"LF-only line ends", "ABC\nDE\n", {"ABC", "DE"}},
      {"mixed line ends", "A\rB\nC\r\nD", {"A", "B", "C", "D"}},
      {"CR LF is one end, LF CR two", "A\r\n\nB\n\rC", {"A", "", "B", "", "C"}},
      {"CR LF split across two blocks stays one end",
       firstBlockBut1 + "\r\nnext",
       {repeat('s', 60), repeat('t', 65), "next"}},
      {"LF CR split across two blocks is two ends",
       firstBlockBut1 + "\n\rnext",
       {repeat('s', 60), repeat('t', 65), "", "next"}},
      {"1Ah at a line start ends the text", "ABC\r\n\x1AXYZ\r\n", {"ABC"}},
      {"1Ah inside a line",
       "AB\x1A"
       "CD\r\n",
       {"AB"}},
      {"1Ah right after CR", "A\r\x1A\nB", {"A"}},
      {"1Ah in the dropped tail of a long line", repeat('y', 85) + "\x1A\r\nXY", {repeat('y', 80)}},
      {"a long line keeps its first 80", repeat('z', 100) + "\r\nEF", {repeat('z', 80), "EF"}},
      {"an LF in the dropped tail ends the line", repeat('z', 100) + "\nEF", {repeat('z', 80), "EF"}},
      {"exactly 80", eighty + "\r\n" + eighty, {eighty, eighty}},
      {"any byte is a character", std::string("\0\xFF\x1B\t\a", 5) + "\r\n", {std::string("\0\xFF\x1B\t\a", 5)}},
      {"empty file", "", {}},
      {"first byte 1Ah",
       "\x1A"
       "ABC",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowRun show(c.file);
    // Answers have to be queued before the run, which takes them in order at its key waits.
    show.host().atWait(Input::esc());
    ASSERT_EQ(show.run(&viewerOnlyEntry), exited(0));
    EXPECT_EQ(loadedLines(), c.lines);
  }
}

// The dropped tail of a long line is skipped word by word: its end must be found wherever
// it stands, inside a word, on a word's edge or across a block's edge.
TEST(ViewerLoader, FindsTheEndOfALongLineWhereverItFallsInTheBlocks) {
  // The end mark stands right after the dropped bytes, followed by "next". With 1Ah first the text
  // is over, so "next" must not turn up as a second line.
  const struct {
    const char* end;
    std::vector<std::string> lines;
  } ends[] = {
      {"\r", {repeat('a', 80), "next"}},
      {"\r\n", {repeat('a', 80), "next"}},
      {"\n", {repeat('a', 80), "next"}},
      {"\x1A\r", {repeat('a', 80)}},  // the CR after the 1Ah must never be reached
  };
  // The end mark starts at offset 80 + tail, so it moves from 80 to 352 and passes the block edges
  // at 128 and 256. With a tail of 47 the CR is the last byte of the first block and its LF the
  // first of the second; with 48 both stand in the second. The step of one byte also puts the mark
  // at each position within a word.
  for (size_t tail = 0; tail <= 2 * 128 + 16; ++tail) {
    for (const auto& end : ends) {
      // PrintToString writes the control bytes as escapes, so a failure names the end mark
      // legibly.
      SCOPED_TRACE(testing::Message() << tail << " bytes dropped before " << testing::PrintToString(end.end));
      ShowRun show(repeat('a', 80) + repeat('b', tail) + end.end + "next\r\n");
      show.host().atWait(Input::esc());
      ASSERT_EQ(show.run(&viewerOnlyEntry), exited(0));
      ASSERT_EQ(loadedLines(), end.lines);
    }
  }
}

TEST(ViewerLoader, KeepsTheFirst200LinesAndReadsIn128ByteBlocksClosingBeforeTheFirstKey) {
  const std::string file = testing_support::crlfLines(250);
  ShowRun show(file);
  // Starts at a value that fails the check below, so the test cannot pass if the observer is never
  // called.
  size_t openAtFirstKey = 99;
  uint32_t readsAtFirstKey = 0;
  // The counts are taken while the viewer waits for its first key. Looking after the run would not
  // tell a file closed after loading from one closed only at exit.
  show.host().observeWaits([&](platform::EmulatedPc& pc, size_t wait) {
    if (wait == 0) {
      openAtFirstKey = pc.dos().openFileCount();
      readsAtFirstKey = pc.dos().readCalls();
    }
  });
  show.host().atWait(Input::esc());
  ASSERT_EQ(show.run(&viewerOnlyEntry), exited(0));

  const std::vector<std::string> lines = loadedLines();
  ASSERT_EQ(lines.size(), 200u);
  EXPECT_EQ(lines.front(), "Line 1");
  EXPECT_EQ(lines.back(), "Line 200");
  EXPECT_EQ(openAtFirstKey, 0u);
  const size_t bytesOf200Lines = testing_support::crlfLines(200).size();
  // Lines of "Line n" with CR LF take 9 * 8 + 90 * 9 + 101 * 10 = 1892 bytes for the first 200,
  // which is 14 full blocks and part of a 15th, so 15 reads. Reading all 250 lines, 2392 bytes,
  // would take more.
  EXPECT_EQ(readsAtFirstKey, bytesOf200Lines / 128 + 1) << "one 128-byte block at a time, and no further";
}

TEST(ViewerLoader, FindsTheFileUnderAnyCaseOfItsName) {
  // The run starts without a data file, so the upper-case name written next is the one that has to
  // be found, also where the host's file system tells cases apart.
  ShowRun show(std::nullopt);
  show.directory().writeFile("QUORBEL.DAT", "found\r\n");
  show.host().atWait(Input::esc());
  ASSERT_EQ(show.run(&viewerOnlyEntry), exited(0));
  EXPECT_EQ(loadedLines(), std::vector<std::string>{"found"});
}

// Each row makes one file operation fail and gives the whole report expected. The number depends
// on the kind of error, the address on the operation: opening, the read in the end test, the read
// inside a line and closing each have their own.
TEST(ViewerFailure, EachFileOperationFailsWithItsNumberAndItsOwnLocation) {
  struct Case {
    const char* name;
    bool fileIsADirectory;
    std::optional<platform::InjectedFault> fault;
    const char* report;
  };
  using platform::FileOperation;
  const Case cases[] = {
      {"open: access denied", false, platform::InjectedFault{FileOperation::Open, EACCES},
       "Runtime error 005 at 0001:0047.\r\n"},
      {"open: a directory", true, std::nullopt, "Runtime error 005 at 0001:0047.\r\n"},
      {"open: drive not ready", false, platform::InjectedFault{FileOperation::Open, ENXIO},
       "Runtime error 152 at 0001:0047.\r\n"},
      {"first read, in the end test: read fault", false, platform::InjectedFault{FileOperation::Read, EIO},
       "Runtime error 161 at 0001:0089.\r\n"},
      {"second read, inside a line: not ready", false, platform::InjectedFault{FileOperation::Read, ENODEV, 1},
       "Runtime error 152 at 0001:00B2.\r\n"},
      {"close: read fault", false, platform::InjectedFault{FileOperation::Close, EIO},
       "Runtime error 161 at 0001:00E6.\r\n"},
      {"read: a failure DOS has no number for", false, platform::InjectedFault{FileOperation::Read, EPROTO},
       "Runtime error 162 at 0001:0089.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The 200 characters and CR LF make 202 bytes, more than one 128-byte block, so the second
    // read comes in the middle of the line, as the row with the skipped first read needs. For the
    // directory row no file is written, which leaves the name free.
    ShowRun show(c.fileIsADirectory ? std::nullopt : std::optional<std::string>(repeat('q', 200) + "\r\n"));
    if (c.fileIsADirectory) {
      std::filesystem::create_directory(show.directory().path() / "Quorbel.dat");
    }
    if (c.fault) {
      show.pc().dos().injectFault(*c.fault);
    }
    show.pc().redirectStandardOutput();
    // This key should stay unused; if the failure did not come, it would let the viewer end and
    // the count of waits would show the page.
    show.host().atWait(Input::esc());
    const platform::ProgramOutcome outcome = show.run(&viewerOnlyEntry);
    EXPECT_EQ(show.pc().capturedStandardOutput(), c.report);
    // "Runtime error " is 14 characters long, so the three digits after it are the number. It is
    // read as decimal despite leading zeros: "005" gives 5.
    EXPECT_EQ(outcome.exitCode, std::stoi(std::string(c.report).substr(14, 3)));
    EXPECT_EQ(show.host().waitsSeen(), 0u) << "nothing is paged after a failure";
    EXPECT_EQ(show.pc().dos().openFileCount(), 0u);
    EXPECT_EQ(rowText(show.pc(), 1), repeat(' ', 80)) << "the screen was cleared, no text shown";
  }
}

// One run of the viewer: a file of so many numbered lines and the keys pressed in it. topLines
// needs exactly one entry for each key.
struct PagingCase {
  const char* name;
  int lines;
  std::vector<uint8_t> keys;       // scan codes of extended keys, in order
  std::vector<uint16_t> topLines;  // topLine after each key
};

// The case's name, not its bytes: ctest's test names carry what this prints.
void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.name; }

class ViewerPaging : public ::testing::TestWithParam<PagingCase> {};

// The observer takes a sample at each wait, before that wait's key is acted on. Sample 0 is
// therefore the first page and sample i the state after key i, which makes one sample more than
// there are keys, the last one at the Esc.
TEST_P(ViewerPaging, MovesWithinTheTextAndRedrawsOnlyWhenThePageMoves) {
  using namespace platform::scan;
  const PagingCase& c = GetParam();
  ShowRun show(testing_support::crlfLines(c.lines));
  std::vector<uint16_t> topLines;
  std::vector<uint64_t> bytesAtWaits;
  std::vector<std::string> firstRows;
  show.host().observeWaits([&](platform::EmulatedPc& pc, size_t) {
    topLines.push_back(quorbel::viewerState.topLine);
    bytesAtWaits.push_back(pc.console().bytesWritten());
    firstRows.push_back(rowText(pc, 1));
  });
  for (const uint8_t key : c.keys) {
    show.host().atWait(Input::extended(key));
  }
  show.host().atWait(Input::esc());
  ASSERT_EQ(show.run(&viewerOnlyEntry), exited(0));

  ASSERT_EQ(topLines.size(), c.keys.size() + 1);
  EXPECT_EQ(std::vector<uint16_t>(topLines.begin() + 1, topLines.end()), c.topLines);
  for (size_t i = 1; i < topLines.size(); ++i) {
    const uint64_t written = bytesAtWaits[i] - bytesAtWaits[i - 1];
    // A page is written whole, 23 * 80 = 1840 bytes, or not at all. A key that leaves the top line
    // where it was must write nothing.
    EXPECT_EQ(written, topLines[i] == topLines[i - 1] ? 0u : 23u * 80u) << "after key " << i;
    const std::string expected = topLines[i] <= c.lines ? "Line " + std::to_string(topLines[i]) : std::string();
    EXPECT_EQ(firstRows[i], expected + repeat(' ', 80 - expected.size()));
  }
}

using namespace platform::scan;
// The last top line is the one that puts the last line on row 23, or 1 for shorter texts: 100 - 22
// = 78. PgDn from 70 would reach 93 and stops at 78; PgUp from 9 would reach -14 and stops at 1.
// With 250 lines the limit comes from the 200 kept: 200 - 22 = 178.
INSTANTIATE_TEST_SUITE_P(
    Table, ViewerPaging,
    ::testing::Values(
        PagingCase{"empty", 0, {Up, Down, PgUp, PgDn}, {1, 1, 1, 1}},
        PagingCase{"ten lines", 10, {Down, PgDn, Up, PgUp}, {1, 1, 1, 1}},
        PagingCase{"one page", 23, {Down, PgDn}, {1, 1}},
        PagingCase{"one line more", 24, {Down, Down, PgUp, PgDn}, {2, 2, 1, 2}},
        PagingCase{"thirty", 30, {PgDn, PgUp}, {8, 1}},
        PagingCase{
            "hundred", 100, {PgDn, PgDn, PgDn, PgDn, PgDn, PgUp, PgUp, PgUp, PgUp}, {24, 47, 70, 78, 78, 55, 32, 9, 1}},
        PagingCase{"more than fit",
                   250,
                   {PgDn, PgDn, PgDn, PgDn, PgDn, PgDn, PgDn, PgDn, PgDn, Down},
                   {24, 47, 70, 93, 116, 139, 162, 178, 178, 178}},
        PagingCase{"other extended keys", 50, {Home, End, Left, Right, Ins, Del, F1, 27}, {1, 1, 1, 1, 1, 1, 1, 1}}),
    [](const ::testing::TestParamInfo<PagingCase>& param) {
      // Test names may hold only letters, digits and underscores, so "ten lines" becomes
      // "ten_lines". Case names must stay distinct after this.
      std::string name = param.param.name;
      for (char& ch : name) {
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      }
      return name;
    });

TEST(ViewerPage, ShowsTwentyThreeRowsOfLinesAndLeavesRows24And25Alone) {
  ShowRun show(repeat('a', 80) + "\r\n" + repeat('b', 100) + "\r\nshort\r\n");
  std::vector<uint64_t> bytesAtWaits;
  show.host().observeWaits(
      [&](platform::EmulatedPc& pc, size_t) { bytesAtWaits.push_back(pc.console().bytesWritten()); });
  show.host().atWait(Input::character('q')).atWait(Input::character(' ')).atWait(Input::esc());
  ASSERT_EQ(show.run(&viewerOnlyEntry), exited(0));
  ASSERT_EQ(bytesAtWaits.size(), 3u);
  // Three lines of text still cost a full page, because short and absent lines are written out as
  // spaces.
  EXPECT_EQ(bytesAtWaits[0], 23u * 80u);
  EXPECT_EQ(bytesAtWaits[2], bytesAtWaits[0]) << "an ordinary key writes nothing";
  EXPECT_EQ(rowText(show.pc(), 1), repeat('a', 80));
  EXPECT_EQ(rowText(show.pc(), 2), repeat('b', 80));
  EXPECT_EQ(rowText(show.pc(), 3), "short" + repeat(' ', 75));
  for (uint8_t row = 4; row <= 25; ++row) {
    EXPECT_EQ(rowText(show.pc(), row), repeat(' ', 80));
  }
  // cursorRow counts from 0 while rowText counts from 1, so 23 here is row 24.
  EXPECT_EQ(show.pc().adapter().cursorRow(), 23) << "the page's wrap leaves the cursor on row 24";
}

// Every control byte of the file shows as its glyph: a BEL rings nothing and a BS moves
// nothing back, so no row of the page is shifted. LF, CR and 1Ah are the file's own marks
// (line ends, end of text), the other 29 and 7Fh are characters of their lines.
TEST(ViewerPage, ShowsEveryControlByteOfTheTextAsItsGlyph) {
  std::string controls;
  for (int byte = 0x0E; byte <= 0x1F; ++byte) {
    if (byte != 0x1A) {
      controls += static_cast<char>(byte);
    }
  }
  controls += '\x7F';
  // The explicit length keeps the leading zero byte, which would otherwise end the string at once.
  const std::string upToTab = std::string("\0\x01\x02\x03\x04\x05\x06\a\b\t", 10);
  // The lines end in CR LF, a lone LF and a lone CR by turns, and the 1Ah literal is split because
  // "af" would be read as more hex digits.
  const std::string file = "abc\bdef\r\nbell\ahere\r\nrow three\r\n" + upToTab + "\n\x0B\x0C\r" + controls +
                           "\r\n\x1A"
                           "after the end\r\n";
  const std::vector<std::string> lines = {"abc\bdef", "bell\ahere", "row three", upToTab, "\x0B\x0C", controls};
  ShowRun show(file);
  show.host().atWait(Input::esc());
  ASSERT_EQ(show.run(&viewerOnlyEntry), exited(0));
  for (uint8_t row = 1; row <= 25; ++row) {
    const std::string line = row <= lines.size() ? lines[row - 1u] : "";
    EXPECT_EQ(rowText(show.pc(), row), line + repeat(' ', 80 - line.size())) << "row " << int{row};
  }
  EXPECT_EQ(show.pc().bellCount(), 0u);
  EXPECT_EQ(show.pc().adapter().cursorColumn(), 0);
  EXPECT_EQ(show.pc().adapter().cursorRow(), 23);
}

// A file written on Unix: every line on its own row, none past row 23.
TEST(ViewerPage, ShowsAnLfOnlyFileLineByLine) {
  std::string file;
  for (int i = 1; i <= 30; ++i) {
    file += "Line " + std::to_string(i) + "\n";
  }
  ShowRun show(file);
  show.host().atWait(Input::extended(PgDn)).atWait(Input::esc());
  std::vector<std::string> firstPage;
  show.host().observeWaits([&](platform::EmulatedPc& pc, size_t wait) {
    // The test on wait keeps the rows of the first page alone; the wait after PgDn would add 25
    // more and spoil the size check.
    for (uint8_t row = 1; wait == 0 && row <= 25; ++row) {
      firstPage.push_back(rowText(pc, row));
    }
  });
  ASSERT_EQ(show.run(&viewerOnlyEntry), exited(0));
  ASSERT_EQ(firstPage.size(), 25u);
  for (uint8_t row = 1; row <= 23; ++row) {
    const std::string line = "Line " + std::to_string(row);
    EXPECT_EQ(firstPage[row - 1u], line + repeat(' ', 80 - line.size()));
  }
  EXPECT_EQ(firstPage[23], repeat(' ', 80));
  EXPECT_EQ(firstPage[24], repeat(' ', 80));
  EXPECT_EQ(rowText(show.pc(), 1), "Line 8" + repeat(' ', 74)) << "PgDn pages it like any file";
  EXPECT_EQ(rowText(show.pc(), 23), "Line 30" + repeat(' ', 73));
}

}  // namespace
