// Which colour form the terminal gets: from TERM, COLORTERM and terminfo, from the answers
// to the start-up queries, and from the user's --colour.
#include "frontends/terminal/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <string>

#include "frontends/terminal/colour_mapping.h"

namespace {

using terminal::AnswerScanner;
using terminal::ColourChoice;
using terminal::ColourDepth;
using terminal::PaletteControl;
using terminal::QueryAnswers;
using terminal::TerminalDescription;

// Pins down how the terminal's description, its answers to the start-up queries and the user's
// choice become a colour depth and a way to set the palette. Most tests are tables: described()
// builds the terminal, a case adds the expected result, and a loop names the failing case. scan()
// covers the step before the decision, turning raw input bytes into the answers that
// chooseCapabilities() takes. The last tests check the names of the choices and the mapping of the
// 16 text colours to indexed forms.
TerminalDescription described(std::string term, int colours, std::string colorTerm = "", bool direct = false) {
  TerminalDescription terminal;
  terminal.term = std::move(term);
  terminal.colorTerm = std::move(colorTerm);
  // The count also tells whether terminfo had an entry: 0 stands for no entry, -1 for an entry
  // without colours. So "someterm" with 0 is expected to get 16 colours, while "vt100" with -1
  // gets none.
  terminal.terminfoFound = colours != 0;
  terminal.colours = colours;
  terminal.directColour = direct;
  return terminal;
}

// Each source is tried against the others: "24bit" in COLORTERM lifts an 8-colour xterm to 24-bit,
// but does nothing for "dumb", nor for a terminal named screen unless the tmux mark is set.
TEST(ColourDepthFor, FollowsColorTermThenTerminfo) {
  struct Case {
    const char* name;
    TerminalDescription terminal;
    ColourDepth depth;
  };
  // described() leaves the tmux and GNU screen marks alone, so the cases that need them are built
  // beforehand.
  TerminalDescription tmux = described("screen-256color", 256, "truecolor");
  tmux.tmux = true;
  TerminalDescription screenInTmux = described("screen", 8, "truecolor");
  screenInTmux.tmux = true;
  // With both marks set the inner program decides: GNU screen is what reads the codes, so 24-bit
  // is refused although tmux around it would take them.
  screenInTmux.gnuScreen = true;
  const Case cases[] = {
      {"COLORTERM truecolor", described("xterm-256color", 256, "truecolor"), ColourDepth::TrueColour},
      {"COLORTERM 24bit", described("xterm", 8, "24bit"), ColourDepth::TrueColour},
      {"terminfo RGB or Tc", described("xterm-direct", 256, "", true), ColourDepth::TrueColour},
      {"256 colours", described("xterm-256color", 256), ColourDepth::Indexed256},
      {"8 colours get the bright 16", described("xterm", 8), ColourDepth::Indexed16},
      {"the Linux console", described("linux", 8), ColourDepth::Indexed16},
      {"no colours", described("vt100", -1), ColourDepth::None},
      {"dumb, whatever COLORTERM says", described("dumb", -1, "truecolor"), ColourDepth::None},
      {"no TERM", described("", 0), ColourDepth::None},
      {"an entry this machine lacks", described("someterm", 0), ColourDepth::Indexed16},
      // GNU screen misreads 24-bit codes; the COLORTERM it inherited is the outer terminal's.
      {"GNU screen with an inherited COLORTERM", described("screen", 8, "truecolor"), ColourDepth::Indexed16},
      {"GNU screen with 256 colours", described("screen-256color", 256, "truecolor"), ColourDepth::Indexed256},
      {"tmux names itself screen but takes 24-bit codes", tmux, ColourDepth::TrueColour},
      {"GNU screen inside tmux", screenInTmux, ColourDepth::Indexed16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal::colourDepthFor(c.terminal), c.depth) << c.name;
  }
}

// Feeds a whole input one byte at a time, so the scanner has to carry its state across every byte
// boundary. The input must end with a DA1 answer, or the expectation below fails; the answers are
// returned even then.
QueryAnswers scan(std::string_view bytes) {
  AnswerScanner scanner;
  for (const char byte : bytes) {
    // Plain char may be signed; the cast keeps bytes from 80h up in the range 128 to 255.
    scanner.feed(static_cast<uint8_t>(byte));
  }
  EXPECT_TRUE(scanner.complete()) << "DA1 ends every answer";
  return scanner.answers();
}

TEST(AnswerScanner, PicksTheAnswersOutOfTheInputWhateverComesBetween) {
  // xterm 379, answers ended by ST, with a key typed in between.
  QueryAnswers xterm = scan("\x1b]4;1;rgb:cdcd/0000/0000\x1b\\q\x1bP>|XTerm(379)\x1b\\\x1b[?64;1;2;6;9;15;22c");
  EXPECT_TRUE(xterm.paletteAnswered);
  EXPECT_EQ(xterm.version, "XTerm(379)");
  // A palette answer ended by BEL.
  EXPECT_TRUE(scan("\x1b]4;1;rgb:cd/00/00\a\x1b[?62c").paletteAnswered);
  // tmux 3.3a: no palette answer, a version.
  QueryAnswers tmux = scan("\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c");
  // tmux is silent about the palette, so its version is all that a later decision can go by.
  EXPECT_FALSE(tmux.paletteAnswered);
  EXPECT_EQ(tmux.version, "tmux 3.3a");
  // Only DA1: a cursor key report on the way is not an answer.
  QueryAnswers bare = scan("\x1b[A\x1b[?1;2c");
  EXPECT_FALSE(bare.paletteAnswered);
  EXPECT_EQ(bare.version, "");
  // A key that looks like the end of DA1 without its "?" is not DA1.
  AnswerScanner scanner;
  // Fed by hand, since scan() expects a complete answer and this input must not be one.
  for (const char byte : std::string_view("\x1b[c")) {
    scanner.feed(static_cast<uint8_t>(byte));
  }
  EXPECT_FALSE(scanner.complete());
}

// Under Auto the palette is earned by an answer, by a tmux version or by the name "linux"; an
// explicit choice settles both depth and palette, whatever the terminal said. "dumb" shows the
// difference: no palette under Auto even with an answer, yet OSC 4 when the user asks for the
// palette.
TEST(ChooseCapabilities, TakesThePaletteWhereItIsDetectedOrAskedFor) {
  const QueryAnswers none;
  QueryAnswers xtermAnswers;
  xtermAnswers.paletteAnswered = true;
  // The tmux answers carry a version only, with no palette answer, so the version text alone must
  // make the difference. 3.3a counts as new enough despite its letter and next-3.4 despite its
  // prefix; 3.2 does not.
  QueryAnswers tmux33;
  tmux33.version = "tmux 3.3a";
  QueryAnswers tmux32;
  tmux32.version = "tmux 3.2";
  QueryAnswers tmuxNext;
  tmuxNext.version = "tmux next-3.4";
  struct Case {  // NOLINT(clang-analyzer-optin.performance.Padding): a table, in reading order
    const char* name;
    ColourChoice choice;
    TerminalDescription terminal;
    QueryAnswers answers;
    ColourDepth depth;
    PaletteControl palette;
  };
  const Case cases[] = {
      {"xterm answers the palette query", ColourChoice::Auto, described("xterm-256color", 256), xtermAnswers,
       ColourDepth::Indexed256, PaletteControl::Osc4},
      {"tmux 3.3 takes OSC 4 unasked", ColourChoice::Auto, described("tmux-256color", 256), tmux33,
       ColourDepth::Indexed256, PaletteControl::Osc4},
      {"a development tmux", ColourChoice::Auto, described("tmux-256color", 256), tmuxNext, ColourDepth::Indexed256,
       PaletteControl::Osc4},
      {"tmux 3.2 does not", ColourChoice::Auto, described("tmux-256color", 256), tmux32, ColourDepth::Indexed256,
       PaletteControl::None},
      {"silence is no palette", ColourChoice::Auto, described("screen", 8), none, ColourDepth::Indexed16,
       PaletteControl::None},
      {"the Linux console is known by name", ColourChoice::Auto, described("linux", 8), none, ColourDepth::Indexed16,
       PaletteControl::LinuxConsole},
      {"dumb never gets one", ColourChoice::Auto, described("dumb", -1), xtermAnswers, ColourDepth::None,
       PaletteControl::None},
      {"--colour=palette draws in the 16 slots", ColourChoice::Palette, described("dumb", -1), none,
       ColourDepth::Indexed16, PaletteControl::Osc4},
      {"--colour=24bit is today's output", ColourChoice::TrueColour, described("xterm", 8), xtermAnswers,
       ColourDepth::TrueColour, PaletteControl::None},
      {"--colour=256", ColourChoice::Indexed256, described("xterm", 8), xtermAnswers, ColourDepth::Indexed256,
       PaletteControl::None},
      {"--colour=16", ColourChoice::Indexed16, described("xterm-256color", 256, "truecolor"), none,
       ColourDepth::Indexed16, PaletteControl::None},
      {"--colour=none", ColourChoice::None, described("xterm-256color", 256), xtermAnswers, ColourDepth::None,
       PaletteControl::None},
  };
  for (const Case& c : cases) {
    // Depth and palette are checked separately, since a terminal can have the one without the
    // other: an 8-colour "screen" that stays silent still gets 16 colours.
    const terminal::TerminalCapabilities chosen = terminal::chooseCapabilities(c.choice, c.terminal, c.answers);
    EXPECT_EQ(chosen.depth, c.depth) << c.name;
    EXPECT_EQ(chosen.palette, c.palette) << c.name;
  }
  // Queries are needed only while the outcome is open: the Linux console is known by its name and
  // an explicit 24-bit choice leaves nothing to ask, but Auto on an xterm does.
  EXPECT_FALSE(terminal::needsQueries(ColourChoice::Auto, described("linux", 8)));
  EXPECT_FALSE(terminal::needsQueries(ColourChoice::TrueColour, described("xterm", 8)));
  EXPECT_TRUE(terminal::needsQueries(ColourChoice::Auto, described("xterm", 8)));
}

TEST(ParseColourChoice, KnowsTheSixNamesAndNothingElse) {
  EXPECT_EQ(terminal::parseColourChoice("auto"), ColourChoice::Auto);
  EXPECT_EQ(terminal::parseColourChoice("palette"), ColourChoice::Palette);
  EXPECT_EQ(terminal::parseColourChoice("24bit"), ColourChoice::TrueColour);
  EXPECT_EQ(terminal::parseColourChoice("256"), ColourChoice::Indexed256);
  EXPECT_EQ(terminal::parseColourChoice("16"), ColourChoice::Indexed16);
  EXPECT_EQ(terminal::parseColourChoice("none"), ColourChoice::None);
  // "truecolor" is a value of COLORTERM, not of the option, which spells it "24bit". An unknown or
  // empty name gives no value rather than falling back to Auto.
  EXPECT_FALSE(terminal::parseColourChoice("truecolor").has_value());
  EXPECT_FALSE(terminal::parseColourChoice("").has_value());
}

// The 16 text colours in each indexed form, against the table written out by hand.
TEST(ColourMapping, PutsEachVgaColourInItsSgrSlotAndNearestCubeEntry) {
  // VGA order: black, blue, green, cyan, red, magenta, brown, light grey, then bright.
  constexpr uint8_t SgrSlots[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  // 00, 55, AA, FF go to the levels 0, 95, 175, 255; the greys go to the ramp (168 and
  // 88), nearer than the cube's 175 and 95.
  constexpr uint8_t Cube[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  // VGA counts blue as 1 and red as 4, SGR the other way round, so colour 1 goes to slot 4 and
  // colour 4 to slot 1. Both ways to a slot, by number and by nearest colour, must agree.
  for (uint8_t colour = 0; colour < 16; ++colour) {
    // The braces make the number an int; a uint8_t would be printed as a character.
    EXPECT_EQ(terminal::sgrSlotForVgaColour(colour), SgrSlots[colour]) << int{colour};
    EXPECT_EQ(terminal::nearestSgrSlot(terminal::VgaTextColours[colour]), SgrSlots[colour]) << int{colour};
    // A cube entry is 16 + 36 red + 6 green + blue, in levels 0 to 5. Brown (AA, 55, 00) has
    // levels 3, 1, 0 and gives 16 + 108 + 6 = 130. Light grey is nearest to 168 on the ramp, 8 +
    // 10 * 16, which is entry 232 + 16 = 248.
    EXPECT_EQ(terminal::nearestXterm256(terminal::VgaTextColours[colour]), Cube[colour]) << int{colour};
  }
}

}  // namespace
