// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal report as a user reads it: the answers as printable text, the check's
// outcome, and the form chosen with its reason.
#include "frontends/terminal/terminal_report.h"

#include <gtest/gtest.h>

namespace {

using terminal::Detection;

// Fills in a Detection by hand, as a start-up check would leave it, and looks for the expected
// lines in the text that describeDetection() makes of it. The colour and encoding decisions are
// not written by hand but come from the real choosing functions, so the report's reasons are
// tested together with them. One test has a terminal that answered everything, the other one that
// was asked nothing.
TEST(TerminalReport, ShowsTheAnswersTheCheckAndTheChoiceWithItsReason) {
  Detection detection;
  detection.terminal.term = "xterm";
  detection.terminal.terminfoFound = true;
  detection.terminal.colours = 8;
  detection.asked = true;
  detection.firstAnswers.slots[1] = terminal::Rgb16{0xCDCD, 0, 0};
  detection.firstAnswers.slots[2] = terminal::Rgb16{0, 0xCDCD, 0};
  detection.firstAnswers.version.assign("XTerm(379)\x1b");
  detection.firstAnswers.deviceAttributesAnswers = 1;
  detection.firstAnswers.deviceAttributes.assign("?64;1;2");
  detection.firstAnswers.cursorReportRow = 25;
  // Counted from 1: three columns past the first is column 4, which the report gives as a move of
  // 3.
  detection.firstAnswers.cursorReportColumn = 4;  // xterm taking bytes as Latin-1
  // The second round repeats the first except for the two slots the check recolours. Widening to
  // 16 bits doubles each byte, so A9h reads back as a9a9.
  detection.secondAnswers = detection.firstAnswers;
  detection.secondAnswers.slots[1] = terminal::sixteenBits(terminal::PaletteCheckColours[0]);
  detection.secondAnswers.slots[2] = terminal::sixteenBits(terminal::PaletteCheckColours[1]);
  detection.paletteCheck = terminal::PaletteCheck::Applied;
  // The check's outcome must be handed over as well: it is what lifts a terminal with 8 terminfo
  // colours to 24-bit in the lines below.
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
           "chosen colours: 24-bit colour\n",
           "chosen palette commands: OSC 4\n",
           "palette colours per command: 7\n",
           "because: the terminal took two new palette colours in one command and answered with them\n",
           "UTF-8: not decoded: a character of 3 bytes moved the cursor 3 columns, each byte taken as a character;",
           " drawn in ASCII and DEC Special Graphics\n",
       }) {
    // Each line is searched for on its own, so their order is not tested; the line ends make sure
    // nothing follows the value.
    EXPECT_NE(report.find(line), std::string::npos) << line << "in:\n" << report;
  }
}

TEST(TerminalReport, SaysWhenNothingWasAsked) {
  Detection detection;
  detection.terminal.term = "linux";
  // Neither asked nor terminfoFound is set, and the answers are empty. The name "linux" alone must
  // still lead to the console's own palette commands.
  detection.decision = terminal::chooseCapabilities(terminal::ColourChoice::Auto, detection.terminal, {});
  const std::string report = terminal::describeDetection(detection);
  EXPECT_NE(report.find("queries: not sent\n"), std::string::npos) << report;
  EXPECT_NE(report.find("terminfo: no entry for TERM\n"), std::string::npos) << report;
  EXPECT_NE(report.find("chosen palette commands: the Linux console's\n"), std::string::npos) << report;
}

}  // namespace
