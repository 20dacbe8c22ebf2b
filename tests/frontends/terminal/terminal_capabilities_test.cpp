// SPDX-License-Identifier: GPL-2.0-or-later
// Which colour form the terminal gets: from TERM, COLORTERM and terminfo, from the answers
// to the start-up queries, and from the user's --colour.
#include "frontends/terminal/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "frontends/terminal/colour_mapping.h"
#include "frontends/terminal/key_decoder.h"
#include "tests/support/vterm_screen.h"

namespace {
using terminal::ColourChoice;
using terminal::ColourDepth;
using terminal::ModeSupport;
using terminal::PaletteCheck;
using terminal::PaletteControl;
using terminal::QueryAnswers;
using terminal::TerminalDescription;

TerminalDescription described(std::string term, int colours, std::string colorTerm = "", bool direct = false) {
  TerminalDescription terminal;
  terminal.term = std::move(term);
  terminal.colorTerm = std::move(colorTerm);
  terminal.terminfoFound = colours != 0;
  terminal.colours = colours;
  terminal.directColour = direct;
  return terminal;
}

TEST(ColourDepthFor, FollowsColorTermThenTerminfo) {
  struct Case {
    const char* name;
    TerminalDescription terminal;
    ColourDepth depth;
  };
  TerminalDescription tmux = described("screen-256color", 256, "truecolor");
  tmux.tmux = true;
  TerminalDescription screenInTmux = described("screen", 8, "truecolor");
  screenInTmux.tmux = true;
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

QueryAnswers withVersion(std::string_view version) {
  QueryAnswers answers;
  answers.version.assign(version);
  return answers;
}

QueryAnswers withPalette(ModeSupport synchronizedOutput = ModeSupport::NotAnswered) {
  QueryAnswers answers;
  answers.slots[1] = terminal::Rgb16{0xCDCD, 0, 0};
  answers.slots[2] = terminal::Rgb16{0, 0xCDCD, 0};
  answers.synchronizedOutput = synchronizedOutput;
  return answers;
}

// A terminal's answers to XTVERSION, DA2 and DA1, beside its palette's.
QueryAnswers identified(std::string_view version, std::string_view secondary, std::string_view primary) {
  QueryAnswers answers = withPalette();
  answers.version.assign(version);
  answers.secondaryAttributes.assign(secondary);
  answers.deviceAttributes.assign(primary);
  return answers;
}

TerminalDescription recorded(TerminalDescription terminal) {
  terminal.recorded = true;
  return terminal;
}

TEST(ChooseCapabilities, TakesThePaletteOnlyWhereItWasSeenToWorkOrAskedFor) {
  const QueryAnswers none;
  const QueryAnswers answered = identified("XTerm(379)", ">41;379;0", "?64;1;2;6;9;15;16;17;18;21;22;28");
  const QueryAnswers st = identified("", "", "?6");
  struct Case {  // NOLINT(clang-analyzer-optin.performance.Padding): a table, in reading order
    const char* name;
    ColourChoice choice;
    TerminalDescription terminal;
    QueryAnswers answers;
    PaletteCheck check;
    ColourDepth depth;
    PaletteControl palette;
    bool redrawn = false;  // every cell drawn again after a palette change
  };
  const Case cases[] = {
      // xterm's entry promises 8 colours; its answer shows it has the 24-bit codes too.
      {"xterm took both colours", ColourChoice::Auto, described("xterm", 8), answered, PaletteCheck::Applied,
       ColourDepth::TrueColour, PaletteControl::Osc4},
      {"st took only the first of two", ColourChoice::Auto, described("st-256color", 256), st, PaletteCheck::FirstOnly,
       ColourDepth::TrueColour, PaletteControl::Osc4},
      {"a slot kept its colour", ColourChoice::Auto, described("xterm-256color", 256), answered,
       PaletteCheck::NotApplied, ColourDepth::TrueColour, PaletteControl::None},
      {"an answer without a check is not enough", ColourChoice::Auto, described("xterm-256color", 256), answered,
       PaletteCheck::NotMade, ColourDepth::TrueColour, PaletteControl::None},
      {"tmux 3.3 takes OSC 4 unasked", ColourChoice::Auto, described("tmux-256color", 256), withVersion("tmux 3.3a"),
       PaletteCheck::NotMade, ColourDepth::Indexed256, PaletteControl::Osc4},
      {"a development tmux", ColourChoice::Auto, described("tmux-256color", 256), withVersion("tmux next-3.4"),
       PaletteCheck::NotMade, ColourDepth::Indexed256, PaletteControl::Osc4},
      {"tmux 3.2 does not", ColourChoice::Auto, described("tmux-256color", 256), withVersion("tmux 3.2"),
       PaletteCheck::NotMade, ColourDepth::Indexed256, PaletteControl::None},
      {"silence is no palette", ColourChoice::Auto, described("screen", 8), none, PaletteCheck::NotMade,
       ColourDepth::Indexed16, PaletteControl::None},
      // GNU screen passes the palette answer of the terminal outside, not its 24-bit codes.
      {"GNU screen keeps its depth", ColourChoice::Auto, described("screen", 8), answered, PaletteCheck::NotApplied,
       ColourDepth::Indexed16, PaletteControl::None},
      {"the Linux console is known by name", ColourChoice::Auto, described("linux", 8), none, PaletteCheck::NotMade,
       ColourDepth::Indexed16, PaletteControl::LinuxConsole},
      {"dumb never gets one", ColourChoice::Auto, described("dumb", -1), answered, PaletteCheck::Applied,
       ColourDepth::None, PaletteControl::None},
      // A recording replays where the terminal's palette is not: the deepest direct form.
      {"recorded where the palette works", ColourChoice::Auto, recorded(described("xterm", 8)), answered,
       PaletteCheck::Applied, ColourDepth::TrueColour, PaletteControl::None},
      {"recorded where 256 colours is all there is", ColourChoice::Auto, recorded(described("xterm-256color", 256)),
       none, PaletteCheck::NotMade, ColourDepth::Indexed256, PaletteControl::None},
      {"recorded in tmux 3.3", ColourChoice::Auto, recorded(described("tmux-256color", 256, "truecolor")),
       withVersion("tmux 3.3a"), PaletteCheck::NotMade, ColourDepth::TrueColour, PaletteControl::None},
      {"recorded, but --colour=palette", ColourChoice::Palette, recorded(described("xterm", 8)), answered,
       PaletteCheck::Applied, ColourDepth::TrueColour, PaletteControl::Osc4},
      {"--colour=palette draws in the 16 slots", ColourChoice::Palette, described("dumb", -1), none,
       PaletteCheck::NotMade, ColourDepth::Indexed16, PaletteControl::Osc4, true},
      {"--colour=palette where the check found one colour a command", ColourChoice::Palette,
       described("st-256color", 256), st, PaletteCheck::FirstOnly, ColourDepth::TrueColour, PaletteControl::Osc4},
      {"--colour=24bit", ColourChoice::TrueColour, described("xterm", 8), answered, PaletteCheck::NotMade,
       ColourDepth::TrueColour, PaletteControl::None},
      {"--colour=256", ColourChoice::Indexed256, described("xterm", 8), answered, PaletteCheck::NotMade,
       ColourDepth::Indexed256, PaletteControl::None},
      {"--colour=16", ColourChoice::Indexed16, described("xterm-256color", 256, "truecolor"), none,
       PaletteCheck::NotMade, ColourDepth::Indexed16, PaletteControl::None},
      {"--colour=16 on the Linux console", ColourChoice::Indexed16, described("linux", 8), none, PaletteCheck::NotMade,
       ColourDepth::Indexed16, PaletteControl::None},
      {"--colour=none", ColourChoice::None, described("xterm-256color", 256), answered, PaletteCheck::NotMade,
       ColourDepth::None, PaletteControl::None},
  };
  for (const Case& c : cases) {
    const terminal::ColourDecision chosen = terminal::chooseCapabilities(c.choice, c.terminal, c.answers, c.check);
    EXPECT_EQ(chosen.capabilities.depth, c.depth) << c.name;
    EXPECT_EQ(chosen.capabilities.palette, c.palette) << c.name;
    EXPECT_FALSE(chosen.reason.empty()) << c.name;
    EXPECT_EQ(chosen.capabilities.ownPalette, c.answers.slots) << c.name << ": given back as answered";
    // Whatever the form: the console's SGR 90-97 turn bold on, its cursor takes the cell's
    // colour, and on a framebuffer a slot's colour shows only where it draws again.
    EXPECT_EQ(chosen.capabilities.brightSetsBold, c.terminal.term == "linux") << c.name;
    EXPECT_EQ(chosen.capabilities.cursorInCellColour, c.terminal.term == "linux") << c.name;
    EXPECT_EQ(chosen.capabilities.paletteShowsOnRedraw, c.redrawn || c.terminal.term == "linux") << c.name;
    if (c.palette == PaletteControl::Osc4) {
      // Several colours a command only where nothing showed the terminal takes just one;
      // tmux takes all sixteen at once.
      const bool tmux = c.answers.version.view().starts_with("tmux");
      const int perCommand = c.check == PaletteCheck::FirstOnly ? 1
                             : tmux                             ? 16
                                                                : terminal::MostPaletteColoursPerCommand;
      EXPECT_EQ(chosen.capabilities.paletteColoursPerCommand, perCommand) << c.name;
    }
  }
}

TEST(ChooseCapabilities, SynchronizesUpdatesWhereTheTerminalKnowsTheMode) {
  const std::pair<ModeSupport, bool> cases[] = {
      {ModeSupport::NotAnswered, false}, {ModeSupport::NotRecognised, false},    {ModeSupport::Set, true},
      {ModeSupport::Reset, true},        {ModeSupport::PermanentlyReset, false},
  };
  for (const auto& [support, synchronized] : cases) {
    for (const ColourChoice choice : {ColourChoice::Auto, ColourChoice::TrueColour}) {
      EXPECT_EQ(terminal::chooseCapabilities(choice, described("xterm-256color", 256), withPalette(support))
                    .capabilities.synchronizedUpdates,
                synchronized)
          << static_cast<int>(support);
    }
  }
}

// The cursor is left hidden only where the terminal said it was; an answer that says
// nothing of it (no answer, not recognised) leaves it shown, as it always was.
TEST(ChooseCapabilities, KeepsTheCursorHiddenOnlyWhereTheTerminalAnsweredItWas) {
  const std::pair<ModeSupport, bool> cases[] = {
      {ModeSupport::NotAnswered, false}, {ModeSupport::NotRecognised, false},  {ModeSupport::Set, false},
      {ModeSupport::Reset, true},        {ModeSupport::PermanentlySet, false}, {ModeSupport::PermanentlyReset, true},
  };
  for (const auto& [support, hidden] : cases) {
    for (const ColourChoice choice : {ColourChoice::Auto, ColourChoice::Palette, ColourChoice::None}) {
      QueryAnswers answers = withPalette();
      answers.cursorVisible = support;
      EXPECT_EQ(terminal::chooseCapabilities(choice, described("xterm-256color", 256), answers)
                    .capabilities.cursorHiddenAtStart,
                hidden)
          << static_cast<int>(support);
    }
  }
  const std::string queries = terminal::startupQueries();
  const size_t asked = queries.find("\x1b[?25$p");
  ASSERT_NE(asked, std::string::npos) << "DECRQM for mode 25 is among the start-up queries";
  EXPECT_LT(asked, queries.rfind("\x1b[c")) << "before DA1, whose answer ends the wait";
}

// What each terminal answered (measured under Xvfb, and xterm.js's own answers): only a
// terminal known to draw a palette change in the cells it shows keeps them as they are;
// any other that took the check's colours has every cell drawn again after each change.
TEST(ChooseCapabilities, DrawsEveryCellAgainWhereTheTerminalIsNotKnownToRedrawForThePalette) {
  struct Case {
    const char* name;
    QueryAnswers answers;
    bool redrawn;
  };
  const Case cases[] = {
      {"xterm", identified("XTerm(379)", ">41;379;0", "?64;1;2;6;9;15;16;17;18;21;22;28"), false},
      {"xterm without XTVERSION", identified("", ">41;379;0", "?64;1;2"), false},
      {"rxvt-unicode", identified("", ">85;95;0", "?1;2"), false},
      {"st", identified("", "", "?6"), false},
      {"mlterm", identified("", ">24;279;0", "?63;1;2;3;4;6;7;15;18;22;29"), false},
      {"VTE (sakura)", identified("", ">65;7006;1", "?65;1;9"), false},
      {"kitty", identified("kitty(0.26.5)", ">1;4000;26", "?62;"), false},
      {"alacritty", identified("", ">0;1700;1", "?6"), false},
      {"xterm.js", identified("", ">0;276;0", "?1;2"), false},
      {"an unknown VT220", identified("", ">1;277;0", "?62;22"), true},
      {"an unknown kind 0", identified("", ">0;136;0", "?6"), true},
      {"a terminal that answers no DA2 and is no VT102", identified("", "", "?62;22"), true},
  };
  for (const Case& c : cases) {
    const terminal::ColourDecision chosen = terminal::chooseCapabilities(
        ColourChoice::Auto, described("xterm-256color", 256), c.answers, PaletteCheck::Applied);
    EXPECT_EQ(chosen.capabilities.palette, PaletteControl::Osc4) << c.name;
    EXPECT_EQ(chosen.capabilities.paletteShowsOnRedraw, c.redrawn) << c.name;
    EXPECT_EQ(chosen.reason.find("drawn again") != std::string::npos, c.redrawn) << c.name << ": " << chosen.reason;
    // --colour=palette draws the same way.
    EXPECT_EQ(terminal::chooseCapabilities(ColourChoice::Palette, described("xterm-256color", 256), c.answers,
                                           PaletteCheck::Applied)
                  .capabilities.paletteShowsOnRedraw,
              c.redrawn)
        << c.name;
  }
  // Without the palette nothing is drawn for it.
  EXPECT_FALSE(terminal::chooseCapabilities(ColourChoice::Auto, described("xterm-256color", 256),
                                            identified("", ">1;277;0", "?62"), PaletteCheck::NotApplied)
                   .capabilities.paletteShowsOnRedraw);
}

// xterm draws new slot colours only at its next screen update; the others draw at once.
TEST(ChooseCapabilities, FollowsPaletteChangesWithAScreenUpdateInXtermOnly) {
  for (const auto& [version, late] : {std::pair{"XTerm(379)", true}, std::pair{"kitty(0.26.5)", false},
                                      std::pair{"tmux 3.3a", false}, std::pair{"", false}}) {
    QueryAnswers answers = withPalette();
    answers.version.assign(version);
    EXPECT_EQ(terminal::chooseCapabilities(ColourChoice::Auto, described("xterm", 8), answers, PaletteCheck::Applied)
                  .capabilities.paletteDrawnLate,
              late)
        << version;
  }
}

TEST(PaletteCheck, AppliedOnlyWhenBothSlotsAnswerWithTheNewColours) {
  QueryAnswers both = withPalette();
  both.slots[1] = terminal::sixteenBits(terminal::PaletteCheckColours[0]);
  both.slots[2] = terminal::sixteenBits(terminal::PaletteCheckColours[1]);
  EXPECT_EQ(terminal::judgePaletteCheck(both), PaletteCheck::Applied);
  QueryAnswers firstOnly = withPalette();
  firstOnly.slots[1] = terminal::sixteenBits(terminal::PaletteCheckColours[0]);
  EXPECT_EQ(terminal::judgePaletteCheck(firstOnly), PaletteCheck::FirstOnly);
  QueryAnswers secondOnly = withPalette();
  secondOnly.slots[2] = terminal::sixteenBits(terminal::PaletteCheckColours[1]);
  EXPECT_EQ(terminal::judgePaletteCheck(secondOnly), PaletteCheck::NotApplied);
  QueryAnswers silent;
  EXPECT_EQ(terminal::judgePaletteCheck(silent), PaletteCheck::NotApplied);
  // The check is put back one slot per command, each with the colour it answered first.
  EXPECT_EQ(terminal::paletteCheckRestore(withPalette()),
            "\x1b]4;1;rgb:cdcd/0000/0000\x1b\\\x1b]4;2;rgb:0000/cdcd/0000\x1b\\");
}

TEST(NeedsQueries, AsksEveryTerminalButTheLinuxConsoleAndDumbOnes) {
  EXPECT_FALSE(terminal::needsQueries(described("linux", 8)));
  EXPECT_FALSE(terminal::needsQueries(described("dumb", -1)));
  EXPECT_FALSE(terminal::needsQueries(described("", 0)));
  EXPECT_TRUE(terminal::needsQueries(described("xterm", 8)));
  EXPECT_TRUE(terminal::needsQueries(described("screen", 8)));
}

TEST(LocaleCodeset, IsWhatTheNameSaysAfterItsDot) {
  using terminal::LocaleCodeset;
  const std::pair<const char*, LocaleCodeset> cases[] = {
      {"", LocaleCodeset::Unnamed},
      {"C", LocaleCodeset::Unnamed},
      {"POSIX", LocaleCodeset::Unnamed},
      {"C.UTF-8", LocaleCodeset::Utf8},
      {"en_GB.utf8", LocaleCodeset::Utf8},
      {"sr_RS.UTF-8@latin", LocaleCodeset::Utf8},
      {"de_DE.ISO-8859-1", LocaleCodeset::Other},
      {"ru_RU.KOI8-R", LocaleCodeset::Other},
      {"en_US", LocaleCodeset::Other},  // glibc: ISO-8859-1
      {"de_DE@euro", LocaleCodeset::Other},
  };
  for (const auto& [name, codeset] : cases) {
    EXPECT_EQ(terminal::localeCodeset(name), codeset) << name;
  }
}

// The probe's answer wins over the locale; without one, a locale that names a codeset
// decides, and one that names none keeps UTF-8.
TEST(ChooseEncoding, ByWhereTheProbesCharacterMovedTheCursorThenByTheLocale) {
  struct Case {
    uint16_t column;  // of the cursor report after the probe, 0 for none
    const char* locale;
    bool utf8;
  };
  const Case cases[] = {
      {2, "C", true},                 // a UTF-8 xterm under LC_ALL=C
      {2, "de_DE.ISO-8859-1", true},  // a UTF-8 terminal whatever the locale says
      {4, "C", false},                // xterm in Latin-1: three bytes, three characters
      {4, "C.UTF-8", false},          // a locale that promises more than the terminal does
      {3, "C", false},                // a set of 94 shows A0h as nothing
      {0, "C.UTF-8", true},           // no answer: the locale
      {0, "de_DE.ISO-8859-1", false},
      {0, "en_US", false},
      {0, "C", true},  // no answer and no codeset: as the show always assumed
      {0, "", true},
      {1, "POSIX", true},  // an answer that fits neither is none
      {5, "ru_RU.KOI8-R", false},
  };
  for (const Case& c : cases) {
    TerminalDescription terminal = described("xterm", 8);
    terminal.locale = c.locale;
    QueryAnswers answers;
    answers.deviceAttributesAnswers = 1;
    if (c.column != 0) {
      answers.cursorReportRow = 24;
      answers.cursorReportColumn = c.column;
    }
    const terminal::EncodingDecision decision = terminal::chooseEncoding(terminal, answers);
    EXPECT_EQ(decision.utf8, c.utf8) << c.column << " " << c.locale << ": " << decision.reason;
    EXPECT_EQ(decision.decSpecialGraphics, !c.utf8) << "a terminal that answers DA1 has DEC Special Graphics";
  }
  // Where nothing answered, not even DA1, the stand-ins keep to ASCII.
  TerminalDescription latin1 = described("vt100", -1);
  latin1.locale = "de_DE.ISO-8859-1";
  const terminal::EncodingDecision silent = terminal::chooseEncoding(latin1, {});
  EXPECT_FALSE(silent.utf8);
  EXPECT_FALSE(silent.decSpecialGraphics);
}

// The probe in libvterm, once decoding UTF-8 and once taking each byte as a character: its
// answer, through the key decoder, chooses the encoding, and the probe leaves the screen
// as it found it. Echoed, it is no key either.
TEST(EncodingProbe, TellsAUtf8TerminalFromOneThatIsNotAndLeavesTheScreenAsFound) {
  for (const bool utf8 : {true, false}) {
    testing_terminal::VtermScreen screen(80, 24, utf8);
    screen.feed("$ quorbel\r\nx");
    const std::string probe = terminal::encodingProbe();
    for (const char byte : probe) {
      const auto value = static_cast<unsigned char>(byte);
      EXPECT_FALSE(value >= 0x80 && value < 0xA0) << "no C1 control for a terminal that is not UTF-8";
    }
    screen.feed(probe);
    terminal::KeyDecoder decoder;
    for (const char byte : screen.takeAnswers()) {
      EXPECT_EQ(decoder.feed(static_cast<uint8_t>(byte)).count, 0) << "the answer is no key";
    }
    EXPECT_EQ(decoder.answers().cursorReportRow, 24);
    TerminalDescription terminal = described("xterm", 8);
    terminal.locale = "C";
    EXPECT_EQ(terminal::chooseEncoding(terminal, decoder.answers()).utf8, utf8);
    EXPECT_TRUE(screen.unrecognised().empty()) << screen.unrecognised().front();
    for (int column = 0; column < 4; ++column) {
      EXPECT_EQ(screen.cell(column, 23).glyph, " ") << column;
    }
    EXPECT_EQ(screen.cell(0, 0).glyph, "$");
    EXPECT_EQ(screen.cell(0, 1).glyph, "x");
    for (const char byte : probe) {
      EXPECT_EQ(decoder.feed(static_cast<uint8_t>(byte)).count, 0) << "an echoed probe is no key";
    }
  }
}

TEST(ParseColourChoice, KnowsTheSixNamesAndNothingElse) {
  EXPECT_EQ(terminal::parseColourChoice("auto"), ColourChoice::Auto);
  EXPECT_EQ(terminal::parseColourChoice("palette"), ColourChoice::Palette);
  EXPECT_EQ(terminal::parseColourChoice("24bit"), ColourChoice::TrueColour);
  EXPECT_EQ(terminal::parseColourChoice("256"), ColourChoice::Indexed256);
  EXPECT_EQ(terminal::parseColourChoice("16"), ColourChoice::Indexed16);
  EXPECT_EQ(terminal::parseColourChoice("none"), ColourChoice::None);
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
  for (uint8_t colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(terminal::sgrSlotForVgaColour(colour), SgrSlots[colour]) << int{colour};
    EXPECT_EQ(terminal::nearestSgrSlot(terminal::VgaTextColours[colour]), SgrSlots[colour]) << int{colour};
    EXPECT_EQ(terminal::nearestXterm256(terminal::VgaTextColours[colour]), Cube[colour]) << int{colour};
  }
}

}  // namespace
