// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal report as a user reads it: the answers as printable text, the check's
// outcome, and the form chosen with its reason.
#include "frontends/terminal/terminal_report.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using terminal::Detection;

// Fills in one detection by hand as an xterm would leave it after both rounds of questions, lets
// the real choosing functions decide from it, then looks for the expected pieces in the report.
// The pieces are searched for one by one, so their order in the report is not tested here.
TEST(TerminalReport, ShowsTheAnswersTheCheckAndTheChoiceWithItsReason) {
  Detection detection;
  detection.terminal.term = "xterm";
  detection.terminal.terminfoFound = true;
  detection.terminal.colours = 8;
  detection.asked = true;
  detection.firstAnswers.slots[1] = terminal::Rgb16{0xCDCD, 0, 0};
  detection.firstAnswers.slots[2] = terminal::Rgb16{0, 0xCDCD, 0};
  // The escape byte at the end is there on purpose: the report has to spell it out as the four
  // characters \x1b inside the quotes.
  detection.firstAnswers.version.assign("XTerm(379)\x1b");
  detection.firstAnswers.deviceAttributesAnswers = 1;
  detection.firstAnswers.deviceAttributes.assign("?64;1;2");
  // Column 4 is what the UTF-8 verdict rests on: a cursor that starts in column 1 and ends in
  // column 4 has moved 3 columns, one for each byte of the 3-byte character.
  detection.firstAnswers.cursorReportRow = 25;
  detection.firstAnswers.cursorReportColumn = 4;  // xterm taking bytes as Latin-1
  // The copy has to come after the first answers are complete, since later changes to them would
  // not reach it. Below, only the two slots and the secondary attributes are made to differ.
  detection.secondAnswers = detection.firstAnswers;
  // Slots 1 and 2 now hold the check's own colours, widened to 16 bits a channel, which the report
  // prints as a9a9/0101/0202 and 0101/a9a9/0202. The first answers keep cdcd/0000/0000 for slot 1,
  // so the report must show both rounds.
  detection.secondAnswers.slots[1] = terminal::sixteenBits(terminal::PaletteCheckColours[0]);
  detection.secondAnswers.slots[2] = terminal::sixteenBits(terminal::PaletteCheckColours[1]);
  detection.secondAnswers.secondaryAttributes.assign(">41;379;0");
  detection.paletteCheck = terminal::PaletteCheck::Applied;
  // The choice reads the terminal, the first answers and the check's outcome, so all three must be
  // set before this call.
  detection.decision = terminal::chooseCapabilities(terminal::ColourChoice::Auto, detection.terminal,
                                                    detection.firstAnswers, detection.paletteCheck);
  detection.encoding = terminal::chooseEncoding(detection.terminal, detection.firstAnswers);
  const std::string report = terminal::describeDetection(detection);
  for (const char* line : {
           "TERM: \"xterm\"\n",
           "terminfo colors: 8\n",
           "version (XTVERSION): \"XTerm(379)\\x1b\"\n",  // a control byte never reaches the terminal raw
           "device attributes (DA1): \"?64;1;2\"\n",
           "palette slot 1: rgb:cdcd/0000/0000\n",
           "palette check: both new colours taken\n",
           "palette slots 1 and 2 read back: rgb:a9a9/0101/0202, rgb:0101/a9a9/0202\n",
           "secondary attributes (DA2): \">41;379;0\"\n",
           "every cell drawn again after a palette change: no\n",
           "colours during the show: 16 colours, the palette following the VGA's\n",
           "colours on the way out: 24-bit colour\n",
           "chosen palette commands: OSC 4\n",
           "palette colours per command: 7\n",
           "because: the terminal took two new palette colours in one command and answered\n",
           "\n  with them\n",  // the reason goes on, indented, on the next line
           "UTF-8: not decoded: a character of 3 bytes moved the cursor 3 columns, each byte\n",
           "\n  taken as a character; drawn in ASCII and DEC Special Graphics\n",
       }) {
    // EXPECT lets the loop go on after a miss, so one run names every missing line, each with the
    // whole report.
    EXPECT_NE(report.find(line), std::string::npos) << line << "in:\n" << report;
  }
}

// Builds a detection for the table below and runs the real choice on it, so the expected forms
// test the choosing as well as the wording. With palette set, slots 1 and 2 count as answered; the
// second answers and the encoding stay at their defaults.
Detection detected(const char* term, int colours, std::string_view version, bool palette, terminal::PaletteCheck check,
                   bool recorded = false) {
  Detection detection;
  detection.terminal.term = term;
  detection.terminal.terminfoFound = true;
  detection.terminal.colours = colours;
  detection.terminal.recorded = recorded;
  detection.asked = true;
  detection.firstAnswers.version.assign(version);
  detection.firstAnswers.deviceAttributesAnswers = 1;
  if (palette) {
    detection.firstAnswers.slots[1] = terminal::Rgb16{0xCDCD, 0, 0};
    detection.firstAnswers.slots[2] = terminal::Rgb16{0, 0xCDCD, 0};
  }
  detection.paletteCheck = check;
  detection.decision = terminal::chooseCapabilities(terminal::ColourChoice::Auto, detection.terminal,
                                                    detection.firstAnswers, detection.paletteCheck);
  return detection;
}

// The form of the show and the form of the way out, each said on its own line, and no line
// wider than the terminal's 80 columns, however long what it quotes.
TEST(TerminalReport, NamesTheShowsFormAndTheWayOutsWithinEightyColumns) {
  using terminal::PaletteCheck;
  const std::string longVersion(terminal::AnswerText::Capacity, 'v');  // as long as an answer is kept
  struct Case {
    const char* name;
    Detection detection;
    const char* during;
    const char* wayOut;
  };
  // The first and fourth cases differ only in the check's outcome and the recorded flag, and that
  // moves the show from the palette to 24-bit colour. The last case is read again by its index, 6,
  // after the loop, so a case put in before it means changing that index.
  const Case cases[] = {
      {"xterm takes the palette", detected("xterm", 8, "XTerm(379)", true, PaletteCheck::Applied),
       "16 colours, the palette following the VGA's", "24-bit colour"},
      {"st takes one colour a command", detected("st-256color", 256, "", true, PaletteCheck::FirstOnly),
       "16 colours, the palette following the VGA's", "24-bit colour"},
      {"tmux 3.3 keeps a palette", detected("tmux-256color", 256, "tmux 3.3a", false, PaletteCheck::NotMade),
       "16 colours, the palette following the VGA's", "256 colours"},
      {"recorded", detected("xterm", 8, "XTerm(379)", true, PaletteCheck::NotMade, true), "24-bit colour",
       "24-bit colour"},
      {"a slot kept its colour", detected("xterm-256color", 256, "", true, PaletteCheck::NotApplied), "24-bit colour",
       "24-bit colour"},
      {"silent", detected("xterm-256color", 256, "", false, PaletteCheck::NotMade), "256 colours", "256 colours"},
      {"a version longer than a line", detected("xterm", 8, longVersion, false, PaletteCheck::NotMade), "16 colours",
       "16 colours"},
  };
  for (const Case& c : cases) {
    const std::string report = terminal::describeDetection(c.detection);
    // The newlines on both sides make this match a whole line: "16 colours" alone does not pass
    // for "16 colours, the palette following the VGA's".
    EXPECT_NE(report.find(std::string("\ncolours during the show: ") + c.during + "\n"), std::string::npos)
        << c.name << ":\n"
        << report;
    EXPECT_NE(report.find(std::string("\ncolours on the way out: ") + c.wayOut + "\n"), std::string::npos)
        << c.name << ":\n"
        << report;
    size_t begin = 0;
    // Walks the report line by line; end - begin is the length without the newline, so exactly 80
    // still passes. It counts bytes, which equal columns as long as the text is ASCII.
    for (size_t end = report.find('\n'); end != std::string::npos; end = report.find('\n', begin)) {
      EXPECT_LE(end - begin, 80U) << c.name << ": " << report.substr(begin, end - begin);
      begin = end + 1;
    }
    // After the loop, begin stands just past the last newline, and that is the report's size only
    // if no unfinished line follows.
    EXPECT_EQ(begin, report.size()) << c.name << ": the report ends its last line";
  }
  // What was folded or cut is all there, in order.
  const std::string report = terminal::describeDetection(cases[6].detection);
  // Dropping newlines and spaces undoes both the folding and its indent. The label loses its space
  // too, hence "version(XTVERSION):" below, while the quoted version is all v's and loses nothing.
  std::string unfolded;
  for (const char character : report) {
    if (character != '\n' && character != ' ') {
      unfolded += character;
    }
  }
  EXPECT_NE(unfolded.find("version(XTVERSION):\"" + longVersion + "\""), std::string::npos) << report;
}

// Leaves the asked and terminfo flags at their defaults, and the report must then say that no
// queries were sent and no entry was found. The empty answers passed to the choice leave the name
// "linux" to lead to the console's own palette commands.
TEST(TerminalReport, SaysWhenNothingWasAsked) {
  Detection detection;
  detection.terminal.term = "linux";
  detection.decision = terminal::chooseCapabilities(terminal::ColourChoice::Auto, detection.terminal, {});
  const std::string report = terminal::describeDetection(detection);
  EXPECT_NE(report.find("queries: not sent\n"), std::string::npos) << report;
  EXPECT_NE(report.find("terminfo: no entry for TERM\n"), std::string::npos) << report;
  EXPECT_NE(report.find("chosen palette commands: the Linux console's\n"), std::string::npos) << report;
}

}  // namespace
