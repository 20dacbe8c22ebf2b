// SPDX-License-Identifier: GPL-2.0-or-later
// Frames of the emulated screen as terminal output, checked through a small terminal model
// and libvterm: what the terminal ends up showing, and that only what changed is sent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "charsets/cp437.h"
#include "frontends/terminal/escape_sequences.h"
#include "frontends/terminal/frame_presenter.h"
#include "frontends/terminal/signal_handling.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/frame.h"
#include "tests/support/checked_terminal_screen.h"
#include "tests/support/vga_colours.h"

namespace {

using platform::Rgb8;
using terminal::ColourDepth;
using terminal::FramePresenter;
using terminal::PaletteControl;
using terminal::TerminalCapabilities;
using terminal::TerminalSize;
using testing_support::Black;
using testing_support::Blue;
using testing_support::Brown;
using testing_support::LightGrey;
using testing_support::White;
using testing_support::Yellow;
using testing_terminal::CheckedScreen;
using testing_terminal::visible;

class Presenting : public testing::Test {
 protected:
  explicit Presenting(TerminalSize size = {80, 25}, TerminalCapabilities capabilities = {})
      : presenter_(size, capabilities),
        model_(size.columns, size.rows, capabilities),
        size_(size),
        capabilities_(capabilities) {}

  std::string present() {
    std::string out;
    presenter_.present(platform::captureFrame(pc_), out);
    model_.feed(out);
    EXPECT_TRUE(model_.faults().empty()) << model_.faults().front();
    EXPECT_FALSE(model_.pending()) << "a frame ends with its last sequence complete";
    return out;
  }
  void put(uint8_t column, uint8_t row, uint8_t character, uint8_t attribute) {
    pc_.adapter().putCell(column, row, character, attribute);
  }
  // What a terminal that saw only this frame would show.
  CheckedScreen freshModel() const {
    FramePresenter fresh(size_, capabilities_);
    CheckedScreen model(size_.columns, size_.rows, capabilities_);
    std::string out;
    fresh.present(platform::captureFrame(pc_), out);
    model.feed(out);
    return model;
  }
  void expectSameAsFresh() const {
    const CheckedScreen fresh = freshModel();
    for (int row = 0; row < size_.rows; ++row) {
      for (int column = 0; column < size_.columns; ++column) {
        ASSERT_EQ(visible(model_.cell(column, row)), visible(fresh.cell(column, row)))
            << "column " << column << " row " << row;
      }
    }
    EXPECT_EQ(model_.cursorVisible(), fresh.cursorVisible());
    if (fresh.cursorVisible()) {
      EXPECT_EQ(model_.cursorColumn(), fresh.cursorColumn());
      EXPECT_EQ(model_.cursorRow(), fresh.cursorRow());
    }
  }

  platform::EmulatedPc pc_;
  FramePresenter presenter_;
  CheckedScreen model_;
  TerminalSize size_;
  TerminalCapabilities capabilities_;
};

TEST_F(Presenting, FreshScreenIsBlankWithExplicitBlackAndTheCursorAtTheTopLeft) {
  present();
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const auto& cell = model_.cell(column, row);
      ASSERT_EQ(cell.glyph, " ");
      ASSERT_EQ(cell.background, Black) << "column " << column << " row " << row;
    }
  }
  EXPECT_TRUE(model_.cursorVisible());
  EXPECT_EQ(model_.cursorColumn(), 0);
  EXPECT_EQ(model_.cursorRow(), 0);
}

struct CellCase {
  uint8_t character;
  uint8_t attribute;
  const char* glyph;
  Rgb8 foreground;
  Rgb8 background;
};

// The cell's byte and attribute, not the case's bytes (a pointer among them): ctest's test
// names carry what this prints.
void PrintTo(const CellCase& c, std::ostream* os) {
  *os << "character " << static_cast<int>(c.character) << ", attribute " << static_cast<int>(c.attribute);
}

class PresentingCells : public Presenting, public testing::WithParamInterface<CellCase> {};

TEST_P(PresentingCells, ShowCodePage437GlyphsInDacColours) {
  const CellCase& c = GetParam();
  put(10, 3, c.character, c.attribute);
  present();
  const auto& cell = model_.cell(10, 3);
  EXPECT_EQ(cell.glyph, c.glyph);
  EXPECT_EQ(cell.background, c.background);
  if (std::string(c.glyph) != " ") {
    EXPECT_EQ(cell.foreground, c.foreground);
  }
}

INSTANTIATE_TEST_SUITE_P(Glyphs, PresentingCells,
                         testing::Values(CellCase{'A', 0x1E, "A", Yellow, Blue},
                                         CellCase{0x1B, 0x07, "\u2190", LightGrey, Black},  // ESC from a file
                                         CellCase{0x07, 0x07, "\u2022", LightGrey, Black},  // BEL
                                         CellCase{0x0D, 0x07, "\u266A", LightGrey, Black},  // CR
                                         CellCase{0x9B, 0x07, "\u00A2", LightGrey, Black},  // 8-bit CSI
                                         CellCase{0xDB, 0x06, "\u2588", Brown, Black},      // colour 6 is DAC 20
                                         CellCase{0x00, 0x70, " ", Black, LightGrey},
                                         CellCase{0xFF, 0x4F, " ", White, Rgb8{170, 0, 0}}));

TEST_F(Presenting, NothingVisibleChangedWritesNothing) {
  present();
  EXPECT_EQ(present(), "");
  // A cell overwritten with the same content and a new foreground behind a blank glyph.
  put(0, 0, ' ', 0x0E);
  EXPECT_EQ(present(), "");
  // No blinking cell: the blink phase changes nothing.
  std::string out;
  platform::Frame frame = platform::captureFrame(pc_);
  frame.blinkOn = !frame.blinkOn;
  frame.cursorBlinkOn = !frame.cursorBlinkOn;
  presenter_.present(frame, out);
  EXPECT_EQ(out, "");
}

TEST_F(Presenting, OnlyTheChangedCellGoesOut) {
  present();
  put(40, 12, 'Q', 0x0F);
  const std::string out = present();
  EXPECT_EQ(model_.cell(40, 12).glyph, "Q");
  EXPECT_EQ(out.find(' '), std::string::npos) << "no other cell is rewritten";
  EXPECT_LT(out.size(), 60u);
}

TEST_F(Presenting, AFadeStepRecoloursOnlyTheCellsOfTheChangedRegister) {
  put(0, 0, 'B', 0x01);
  put(1, 0, 'G', 0x02);
  present();
  pc_.adapter().dac()[1] = {0, 0, 20};
  const std::string out = present();
  EXPECT_EQ(model_.cell(0, 0).foreground, (Rgb8{0, 0, 81}));
  EXPECT_EQ(out.find('G'), std::string::npos);
  expectSameAsFresh();
}

TEST_F(Presenting, BlinkingCellsShowOnlyTheirBackgroundInTheOffPhase) {
  put(5, 5, 'X', 0x9F);
  platform::Frame frame = platform::captureFrame(pc_);
  std::string out;
  frame.blinkOn = true;
  presenter_.present(frame, out);
  model_.feed(out);
  EXPECT_EQ(model_.cell(5, 5).glyph, "X");
  out.clear();
  frame.blinkOn = false;
  presenter_.present(frame, out);
  model_.feed(out);
  EXPECT_EQ(model_.cell(5, 5).glyph, " ");
  EXPECT_EQ(model_.cell(5, 5).background, Blue);
}

TEST_F(Presenting, TheCursorFollowsTheEmulatedCursor) {
  present();
  pc_.adapter().setCursorShape(0x20, 0x20);
  present();
  EXPECT_FALSE(model_.cursorVisible());
  pc_.adapter().setCursorPosition(5, 7);
  EXPECT_EQ(present(), "") << "a hidden cursor's moves are not sent";
  pc_.adapter().setCursorShape(0x06, 0x07);
  present();
  EXPECT_TRUE(model_.cursorVisible());
  EXPECT_EQ(model_.cursorColumn(), 5);
  EXPECT_EQ(model_.cursorRow(), 7);
}

TEST_F(Presenting, ChangesAppliedOneAfterAnotherShowWhatAFreshTerminalWould) {
  present();
  uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int step = 0; step < 40; ++step) {
    for (int change = 0; change < 50; ++change) {
      put(static_cast<uint8_t>(next() % 80), static_cast<uint8_t>(next() % 25), static_cast<uint8_t>(next() % 256),
          static_cast<uint8_t>(next() % 256));
    }
    for (auto& reg : pc_.adapter().dac()) {
      reg.red = static_cast<uint8_t>((reg.red + next() % 3) % 64);
    }
    pc_.adapter().setCursorPosition(static_cast<uint8_t>(next() % 80), static_cast<uint8_t>(next() % 25));
    pc_.adapter().setCursorShape(next() % 2 == 0 ? 0x06 : 0x20, 0x07);
    present();
    ASSERT_NO_FATAL_FAILURE(expectSameAsFresh()) << "step " << step;
  }
}

TEST_F(Presenting, ReleaseLeavesPlainColoursAndTheCursorVisibleAtItsPlace) {
  pc_.adapter().setCursorShape(0x20, 0x20);
  pc_.adapter().setCursorPosition(0, 10);
  present();
  std::string out;
  presenter_.release(platform::captureFrame(pc_), out);
  model_.feed(out);
  EXPECT_NE(out.find("\x1b[0m"), std::string::npos);
  EXPECT_TRUE(model_.cursorVisible());
  EXPECT_EQ(model_.cursorColumn(), 0);
  EXPECT_EQ(model_.cursorRow(), 10);
}

// A cursor the user had hidden before the show stays hidden at the way out and while the
// show is suspended; the emulated cursor shows during the show all the same.
TEST(PresentingWithACursorHiddenAtStart, LeavesItHiddenAtTheWayOutWhileSuspendedAndAfterACrash) {
  TerminalCapabilities capabilities;
  capabilities.cursorHiddenAtStart = true;
  platform::EmulatedPc pc;
  pc.adapter().setCursorPosition(3, 4);
  for (const bool suspend : {false, true}) {
    FramePresenter presenter({80, 25}, capabilities);
    CheckedScreen model(80, 25, capabilities);
    model.feed("\x1b[?25l");
    std::string out;
    presenter.present(platform::captureFrame(pc), out);
    model.feed(out);
    EXPECT_TRUE(model.cursorVisible()) << "the show's own cursor";
    out.clear();
    suspend ? presenter.suspend(out) : presenter.release(platform::captureFrame(pc), out);
    model.feed(out);
    EXPECT_FALSE(model.cursorVisible()) << (suspend ? "suspended" : "released");
    EXPECT_EQ(out.find("\x1b[?25h"), std::string::npos) << (suspend ? "suspended" : "released");
  }
  // A crash's restore shows the cursor with the plain modes and colours, then hides it.
  CheckedScreen model(80, 25, capabilities);
  model.feed(std::string(terminal::escape::CrashRestore) + FramePresenter({80, 25}, capabilities).crashRestore());
  EXPECT_FALSE(model.cursorVisible()) << "after a crash";
  EXPECT_EQ(FramePresenter({80, 25}).crashRestore(), "") << "nothing where the cursor was not hidden";
}

TEST_F(Presenting, BeginPushesEarlierOutputOffTheScreen) {
  model_.feed("old shell output\r\nmore of it");
  std::string out;
  presenter_.begin(out);
  model_.feed(out);
  present();
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(model_.rowText(row), std::string(80, ' ')) << "row " << row;
  }
}

class PresentingOn24Rows : public Presenting {
 protected:
  PresentingOn24Rows() : Presenting({80, 24}) {}
};

TEST_F(PresentingOn24Rows, ShowsRowsOneTo24AndFollowsTheCursorOntoRow25) {
  put(0, 0, 'T', 0x07);
  put(0, 23, 'L', 0x07);
  put(0, 24, 'H', 0x07);
  pc_.adapter().setCursorPosition(0, 23);
  present();
  EXPECT_EQ(model_.cell(0, 0).glyph, "T");
  EXPECT_EQ(model_.cell(0, 23).glyph, "L");
  // Output reached row 25 (a break's "^C" under a full page): the view scrolls one row.
  pc_.adapter().setCursorPosition(2, 24);
  present();
  EXPECT_EQ(model_.cell(0, 22).glyph, "L");
  EXPECT_EQ(model_.cell(0, 23).glyph, "H");
  EXPECT_EQ(model_.cursorRow(), 23);
  expectSameAsFresh();
}

TEST(PresentingTooSmall, AsksForALargerTerminalAndDrawsTheScreenOnceItFits) {
  platform::EmulatedPc pc;
  pc.adapter().putCell(0, 0, '#', 0x07);
  FramePresenter presenter({79, 30});
  CheckedScreen model(80, 30);  // the model is wide enough for both sizes
  std::string out;
  presenter.present(platform::captureFrame(pc), out);
  model.feed(out);
  EXPECT_NE(model.rowText(1).find("at least 80 x 24. This one is 79 x 30."), std::string::npos) << model.rowText(1);
  EXPECT_EQ(out.find('#'), std::string::npos);
  out.clear();
  presenter.present(platform::captureFrame(pc), out);
  EXPECT_EQ(out, "") << "the request is written once";
  presenter.resize({80, 30});
  presenter.present(platform::captureFrame(pc), out);
  model.feed(out);
  EXPECT_TRUE(model.faults().empty());
  EXPECT_EQ(model.cell(0, 0).glyph, "#");
  EXPECT_EQ(model.rowText(1), std::string(80, ' '));
}

// ---- Colour forms ---------------------------------------------------------------------

struct FormCase {
  const char* name;
  TerminalCapabilities capabilities;
};

// The case's name, not its bytes: ctest's test names carry what this prints.
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

const FormCase Forms[] = {
    {"TrueColour", {ColourDepth::TrueColour, PaletteControl::None, false}},
    {"Colours256", {ColourDepth::Indexed256, PaletteControl::None, true}},
    {"Colours16", {ColourDepth::Indexed16, PaletteControl::None, false}},
    {"NoColour", {ColourDepth::None, PaletteControl::None, false}},
    {"XtermPalette", {ColourDepth::TrueColour, PaletteControl::Osc4, true, false, 7, true}},
    {"LinuxConsolePalette",
     {.depth = ColourDepth::Indexed16,
      .palette = PaletteControl::LinuxConsole,
      .erasesInBackground = true,
      .brightSetsBold = true}},
    {"LinuxConsole16", {.depth = ColourDepth::Indexed16, .erasesInBackground = true, .brightSetsBold = true}},
    {"TrueColourSynchronized", {ColourDepth::TrueColour, PaletteControl::None, true, true}},
    {"XtermPaletteSynchronized", {ColourDepth::TrueColour, PaletteControl::Osc4, true, true}},
    {"PaletteOneColourPerCommand", {ColourDepth::TrueColour, PaletteControl::Osc4, true, false, 1}},
};

class PresentingInEachForm : public Presenting, public testing::WithParamInterface<FormCase> {
 protected:
  PresentingInEachForm() : Presenting({80, 25}, GetParam().capabilities) {}

  // A few cells in the colours the pictures use: dark grey must not turn black, brown is
  // DAC register 20, bright colours are not bold.
  void drawSample() {
    put(0, 0, 'A', 0x1E);   // yellow on blue
    put(1, 0, 'B', 0x08);   // dark grey on black
    put(2, 0, 'C', 0x06);   // brown
    put(3, 0, 'D', 0x4F);   // white on red
    put(4, 0, 0xDB, 0x70);  // a block in black on light grey
    put(5, 0, ' ', 0x30);   // a blank on cyan
  }
  bool palette() const { return capabilities_.palette != PaletteControl::None; }
};

TEST_P(PresentingInEachForm, ShowsTheGlyphsAndColoursAsNearAsTheFormAllows) {
  drawSample();
  present();
  EXPECT_EQ(model_.rowText(0).substr(0, 8), "ABCD\u2588 ");
  for (uint8_t column = 0; column < 6; ++column) {
    const platform::Frame::CellColours wanted = platform::captureFrame(pc_).cellColours(column, 0);
    const testing_terminal::ModelCell shown = model_.cell(column, 0);
    if (capabilities_.depth == ColourDepth::None && !palette()) {
      EXPECT_FALSE(shown.foreground.has_value() || shown.background.has_value()) << "column " << column;
      continue;
    }
    ASSERT_TRUE(shown.background.has_value()) << "column " << column;
    // The cube's levels lie at most 20 from the VGA's; every other form is exact.
    const int tolerance = capabilities_.depth == ColourDepth::Indexed256 && !palette() ? 20 : 0;
    const auto near = [tolerance](const Rgb8& a, const Rgb8& b) {
      return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
             std::abs(a.blue - b.blue) <= tolerance;
    };
    EXPECT_TRUE(near(*shown.background, wanted.background)) << "column " << column;
    if (shown.glyph != " ") {
      ASSERT_TRUE(shown.foreground.has_value()) << "column " << column;
      EXPECT_TRUE(near(*shown.foreground, wanted.foreground)) << "column " << column;
    }
  }
}

TEST_P(PresentingInEachForm, FadeStepsAndCellChangesShowWhatAFreshTerminalWould) {
  drawSample();
  present();
  for (int step = 0; step < 45; ++step) {
    for (auto& reg : pc_.adapter().dac()) {
      reg.red = reg.red > 0 ? static_cast<uint8_t>(reg.red - 1) : 0;
      reg.blue = reg.blue > 1 ? static_cast<uint8_t>(reg.blue - 2) : 0;
    }
    put(static_cast<uint8_t>(step), 10, static_cast<uint8_t>('a' + step % 26), static_cast<uint8_t>(step * 7));
    present();
    ASSERT_NO_FATAL_FAILURE(expectSameAsFresh()) << "step " << step;
  }
}

// The pacing sleeps only for a present that sends something: wouldChange must foretell
// exactly whether one does, through a slow fade (many of whose steps the reduced forms
// cannot tell apart), cell changes, the cursor shown, moved and hidden, a blink phase, a
// resize and a terminal too small.
TEST_P(PresentingInEachForm, ForetellsWhetherAPresentSendsAnything) {
  drawSample();
  put(7, 0, 'E', 0x87);  // blinking
  int silent = 0;
  int sent = 0;
  const auto presentForetold = [&](const char* what, int step) {
    platform::Frame frame = platform::captureFrame(pc_);
    frame.blinkOn = (step / 20) % 2 == 0;
    const bool foretold = presenter_.wouldChange(frame);
    std::string out;
    presenter_.present(frame, out);
    model_.feed(out);
    EXPECT_EQ(foretold, !out.empty()) << what << ", step " << step;
    (out.empty() ? silent : sent) += 1;
  };
  presentForetold("the first frame", 0);
  for (int step = 0; step < 64; ++step) {
    for (auto& reg : pc_.adapter().dac()) {
      reg.green = reg.green > 0 ? static_cast<uint8_t>(reg.green - 1) : 0;
    }
    presentForetold("a fade step", step);
    if (step % 16 == 5) {
      put(static_cast<uint8_t>(step), 12, 'x', 0x07);
      presentForetold("a cell", step);
      presentForetold("the same again", step);
    }
    if (step % 16 == 9) {
      pc_.adapter().setCursorShape(step % 32 == 9 ? 6 : platform::CursorHiddenBit, 7);
      pc_.adapter().setCursorPosition(static_cast<uint8_t>(step), 3);
      presentForetold("the cursor", step);
    }
  }
  presenter_.resize({80, 24});
  presentForetold("a new size", 0);
  presentForetold("the same again", 0);
  presenter_.resize({60, 24});
  presentForetold("too small", 0);
  presentForetold("still too small", 0);
  EXPECT_GT(silent, 0);
  EXPECT_GT(sent, 0);
}

// A picture of three colour pairs interleaved in short runs, with unchanged blanks on black
// between them, as the pictures are: in 24-bit and 256 colours a fade step sets each pair
// once and moves the cursor instead, and every step still shows what a fresh terminal would.
TEST_P(PresentingInEachForm, AFadeOfInterleavedColoursSetsEachPairOnceAndShowsWhatAFreshTerminalWould) {
  constexpr uint8_t Pairs[] = {0x1E, 0x08, 0x4F};
  for (uint8_t row = 2; row < 7; ++row) {
    for (uint8_t column = 0; column < 60; ++column) {
      const bool gap = column % 7 == 6;
      put(column, row, gap ? static_cast<uint8_t>(' ') : static_cast<uint8_t>(0xB0 + column % 3),
          gap ? uint8_t{0x00} : Pairs[(column / 2) % 3]);
    }
  }
  present();
  for (int step = 0; step < 20; ++step) {
    for (auto& reg : pc_.adapter().dac()) {
      reg.red = reg.red > 2 ? static_cast<uint8_t>(reg.red - 3) : 0;
      reg.green = reg.green > 1 ? static_cast<uint8_t>(reg.green - 2) : 0;
      reg.blue = reg.blue > 0 ? static_cast<uint8_t>(reg.blue - 1) : 0;
    }
    const std::string out = present();
    ASSERT_NO_FATAL_FAILURE(expectSameAsFresh()) << "step " << step;
    const ColourDepth depth = capabilities_.depth;
    if (!palette() && (depth == ColourDepth::TrueColour || depth == ColourDepth::Indexed256)) {
      size_t colourSettings = 0;
      for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
        const size_t end = out.find_first_not_of("0123456789;", at + 2);
        colourSettings += end != std::string::npos && out[end] == 'm' ? size_t{1} : size_t{0};
      }
      EXPECT_LE(colourSettings, std::size(Pairs)) << "step " << step;
    }
  }
}

class PresentingThroughThePalette : public PresentingInEachForm {};

TEST_P(PresentingThroughThePalette, AFadeStepSendsOnlyTheChangedSlots) {
  drawSample();
  present();
  const int slotsBefore = model_.slotsSet();
  pc_.adapter().dac()[1] = {0, 0, 20};    // blue
  pc_.adapter().dac()[62] = {50, 50, 0};  // yellow
  const std::string out = present();
  EXPECT_EQ(model_.slotsSet() - slotsBefore, 2);
  EXPECT_EQ(out.find('A'), std::string::npos) << "no cell is written again";
  EXPECT_EQ(model_.cell(0, 0).background, (Rgb8{0, 0, 81}));
  EXPECT_EQ(model_.cell(0, 0).foreground, (Rgb8{203, 203, 0}));
  if (capabilities_.paletteDrawnLate) {
    // xterm shows new slot colours only at its next screen update: a cursor move follows.
    const size_t slots = out.rfind("\x1b]4;");
    ASSERT_NE(slots, std::string::npos);
    const size_t move = out.find('H', slots);
    EXPECT_TRUE(move != std::string::npos && out.rfind("\x1b[", move) > slots) << "a cursor move after the slots";
  }
}

TEST_P(PresentingInEachForm, ReleaseGivesThePaletteBackAndKeepsThePictureInItsColours) {
  drawSample();
  present();
  std::string out;
  presenter_.release(platform::captureFrame(pc_), out);
  model_.feed(out);
  EXPECT_TRUE(model_.faults().empty());
  EXPECT_FALSE(model_.paletteChanged()) << "the user's palette is back";
  CheckedScreen fresh = freshModel();
  for (int column = 0; column < 6; ++column) {
    EXPECT_EQ(visible(model_.cell(column, 0)), visible(fresh.cell(column, 0))) << "column " << column;
  }
  if (capabilities_.depth == ColourDepth::Indexed16) {
    EXPECT_EQ(out.find('A'), std::string::npos) << "the 16 slots' own colours are the picture's: nothing to redraw";
  }
}

const auto FormName = [](const testing::TestParamInfo<FormCase>& param) { return param.param.name; };
INSTANTIATE_TEST_SUITE_P(Forms, PresentingInEachForm, testing::ValuesIn(Forms), FormName);
INSTANTIATE_TEST_SUITE_P(PaletteForms, PresentingThroughThePalette,
                         testing::Values(Forms[4], Forms[5], Forms[8], Forms[9]), FormName);

// A terminal that keeps its picture between the two marks of private mode 2026 never
// shows a fade step half drawn: every present that sends anything is one such update.
TEST(PresentingSynchronized, BracketsEachPresentThatSendsAnything) {
  platform::EmulatedPc pc;
  FramePresenter presenter({80, 25}, {ColourDepth::TrueColour, PaletteControl::None, true, true});
  constexpr std::string_view Begin = "\x1b[?2026h";
  constexpr std::string_view End = "\x1b[?2026l";
  const auto present = [&presenter, &pc] {
    std::string out;
    presenter.present(platform::captureFrame(pc), out);
    return out;
  };
  const auto bracketed = [&](const std::string& out) {
    return out.starts_with(Begin) && out.ends_with(End) && out.find(Begin, 1) == std::string::npos &&
           out.find(End) == out.size() - End.size();
  };
  EXPECT_TRUE(bracketed(present())) << "the first screen";
  pc.adapter().dac()[1] = {0, 0, 20};
  pc.adapter().putCell(3, 3, 'x', 0x1F);
  EXPECT_TRUE(bracketed(present())) << "a fade step";
  EXPECT_EQ(present(), "") << "nothing changed: no marks either";
}

TEST(PresentingOnTheLinuxConsole, SendsAFadeStepAsItsOwnPaletteSequences) {
  platform::EmulatedPc pc;
  FramePresenter presenter({80, 25}, {ColourDepth::Indexed16, PaletteControl::LinuxConsole, true});
  std::string out;
  presenter.present(platform::captureFrame(pc), out);
  out.clear();
  pc.adapter().dac()[1] = {0, 0, 20};     // VGA blue is slot 4
  pc.adapter().dac()[20] = {10, 5, 0};    // brown is slot 3
  pc.adapter().dac()[63] = {63, 63, 62};  // white is slot 15
  presenter.present(platform::captureFrame(pc), out);
  EXPECT_EQ(out, "\x1b]P4000051\x1b]P3281400\x1b]Pffffffb");
  out.clear();
  presenter.release(platform::captureFrame(pc), out);
  EXPECT_EQ(out.substr(0, 3), "\x1b]R") << "given back before anything else is written";
}

// The console draws its cursor in the foreground colour of the cell under it: blanks left
// black on black after the picture are handed back in the console's own colours, and only
// when that changes nothing a person sees.
TEST(PresentingOnTheLinuxConsole, ReleaseHandsTheBlanksAfterTheCursorBackInTheConsolesColours) {
  struct Case {
    const char* name;
    uint8_t character;
    uint8_t attribute;
    bool erased;
  };
  const Case cases[] = {
      {"black blanks", ' ', 0x00, true},
      {"a glyph below", 'x', 0x07, false},
      {"a blank on blue below", ' ', 0x10, false},
  };
  const TerminalCapabilities console{.depth = ColourDepth::Indexed16,
                                     .palette = PaletteControl::LinuxConsole,
                                     .erasesInBackground = true,
                                     .brightSetsBold = true,
                                     .cursorInCellColour = true};
  for (const Case& c : cases) {
    platform::EmulatedPc pc;
    for (uint8_t row = 0; row < 25; ++row) {
      for (uint8_t column = 0; column < 80; ++column) {
        pc.adapter().putCell(column, row, ' ', 0x00);
      }
    }
    pc.adapter().putCell(0, 0, 'Q', 0x1F);
    pc.adapter().putCell(5, 20, c.character, c.attribute);
    pc.adapter().setCursorPosition(0, 10);
    FramePresenter presenter({80, 25}, console);
    CheckedScreen model(80, 25, console);
    std::string out;
    presenter.present(platform::captureFrame(pc), out);
    presenter.release(platform::captureFrame(pc), out);
    model.feed(out);
    EXPECT_TRUE(model.faults().empty()) << c.name;
    EXPECT_EQ(out.find("\x1b[J") != std::string::npos, c.erased) << c.name;
    EXPECT_EQ(model.cell(0, 0).glyph, "Q") << c.name;
    EXPECT_EQ(model.cell(5, 20).glyph, std::string(1, static_cast<char>(c.character))) << c.name;
    EXPECT_EQ(model.cell(0, 10).background.has_value(), !c.erased) << c.name << ": the cell under the cursor";
    EXPECT_EQ(model.cursorRow(), 10) << c.name;
  }
}

// On a framebuffer the console colours a cell as it draws it: a fade step that changes only
// the palette draws every cell again, and one that changes nothing draws nothing.
TEST(PresentingOnTheLinuxConsole, DrawsEveryCellAgainAfterAPaletteChangeWhereTheConsoleNeedsIt) {
  for (const bool needsIt : {false, true}) {
    platform::EmulatedPc pc;
    pc.adapter().putCell(10, 3, 'A', 0x1E);
    TerminalCapabilities console{.depth = ColourDepth::Indexed16, .palette = PaletteControl::LinuxConsole};
    console.paletteShowsOnRedraw = needsIt;
    FramePresenter presenter({80, 25}, console);
    CheckedScreen model(80, 25, console);
    std::string out;
    presenter.present(platform::captureFrame(pc), out);
    out.clear();
    pc.adapter().dac()[1] = {0, 0, 20};
    presenter.present(platform::captureFrame(pc), out);
    model.feed(out);
    EXPECT_EQ(out.find('A') != std::string::npos, needsIt) << needsIt;
    EXPECT_EQ(model.cell(10, 3).glyph, needsIt ? "A" : " ") << "a model fed the step alone, " << needsIt;
    out.clear();
    presenter.present(platform::captureFrame(pc), out);
    EXPECT_EQ(out, "") << needsIt;
  }
}

TEST(PresentingWithThePalette, SuspendGivesThePaletteBackAndTheRedrawSetsItAgain) {
  platform::EmulatedPc pc;
  FramePresenter presenter({80, 25}, {ColourDepth::TrueColour, PaletteControl::Osc4, true});
  CheckedScreen model(80, 25, {ColourDepth::TrueColour, PaletteControl::Osc4, true});
  std::string out;
  presenter.present(platform::captureFrame(pc), out);
  presenter.suspend(out);
  model.feed(out);
  EXPECT_FALSE(model.paletteChanged());
  out.clear();
  pc.adapter().dac()[0] = {5, 5, 5};
  presenter.present(platform::captureFrame(pc), out);
  model.feed(out);
  EXPECT_EQ(model.cell(0, 0).background, (Rgb8{20, 20, 20}));
}

TEST(PresentingWithThePalette, ACrashRestoreHasTheResetOfItsForm) {
  EXPECT_EQ(FramePresenter({80, 25}, {ColourDepth::TrueColour, PaletteControl::Osc4, true}).paletteRestore(),
            "\x1b]104\x1b\\");
  EXPECT_EQ(FramePresenter({80, 25}, {ColourDepth::Indexed16, PaletteControl::LinuxConsole, true}).paletteRestore(),
            "\x1b]R");
  EXPECT_EQ(FramePresenter({80, 25}).paletteRestore(), "");
}

// A shell theme may have set the terminal's palette before the show: what it answered at
// start is what it gets back, and a slot that did not answer gets its default.
TEST(PresentingWithThePalette, GivesEachSlotBackAsTheTerminalAnsweredAtStart) {
  TerminalCapabilities capabilities{ColourDepth::TrueColour, PaletteControl::Osc4, true};
  for (size_t slot = 0; slot < capabilities.ownPalette.size(); ++slot) {
    capabilities.ownPalette[slot] = terminal::sixteenBits(testing_terminal::ModelDefaultSlots[slot]);
  }
  constexpr Rgb8 Themed{0x28, 0x2a, 0x36};
  capabilities.ownPalette[0] = terminal::Rgb16{0x2829, 0x2a2a, 0x3636};  // as VTE answers: not a doubled byte
  capabilities.ownPalette[9].reset();
  platform::EmulatedPc pc;
  FramePresenter presenter({80, 25}, capabilities);
  CheckedScreen model(80, 25, capabilities);
  model.feed("\x1b]4;0;rgb:28/2a/36\x1b\\\x1b]4;9;rgb:01/02/03\x1b\\");  // the theme
  std::string out;
  pc.adapter().dac()[1] = {0, 0, 20};
  presenter.present(platform::captureFrame(pc), out);
  presenter.release(platform::captureFrame(pc), out);
  model.feed(out);
  EXPECT_TRUE(model.faults().empty()) << model.faults().front();
  EXPECT_EQ(model.slot(0), Themed);
  EXPECT_EQ(model.slot(9), testing_terminal::ModelDefaultSlots[9]);
  for (size_t slot = 1; slot < 16; ++slot) {
    EXPECT_EQ(model.slot(slot), testing_terminal::ModelDefaultSlots[slot]) << slot;
  }
  EXPECT_NE(out.find("\x1b]4;0;rgb:2829/2a2a/3636\x1b\\"), std::string::npos) << "in the precision answered";
  EXPECT_EQ(presenter.paletteRestore().find("\x1b]104\x1b\\"), std::string::npos) << "never all slots at once";
}

// A theme with slot 0 other than black (and a grey of its own): the picture left standing
// keeps the VGA's colours in every cell once the theme is back, backgrounds included.
TEST(PresentingWithThePalette, ReleaseUnderAThemedPaletteLeavesEveryCellInTheVgasColours) {
  struct Case {
    const char* name;
    ColourDepth depth;
    int tolerance;  // the cube's levels lie at most 20 from the VGA's
  };
  const Case cases[] = {{"24-bit", ColourDepth::TrueColour, 0}, {"256 colours", ColourDepth::Indexed256, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalCapabilities capabilities{c.depth, PaletteControl::Osc4, true};
    capabilities.ownPalette[0] = terminal::Rgb16{0x3030, 0x3030, 0x6060};
    capabilities.ownPalette[7] = terminal::Rgb16{0xd0d0, 0xc0c0, 0xb0b0};
    platform::EmulatedPc pc;
    pc.adapter().putCell(0, 0, 'A', 0x1E);
    pc.adapter().putCell(1, 0, 'B', 0x08);
    pc.adapter().putCell(2, 0, 0xDB, 0x70);
    pc.adapter().putCell(3, 0, 'x', 0x07);
    pc.adapter().putCell(79, 24, 'z', 0x0F);
    FramePresenter presenter({80, 25}, capabilities);
    CheckedScreen model(80, 25, capabilities);
    model.feed("\x1b]4;0;rgb:30/30/60\x1b\\\x1b]4;7;rgb:d0/c0/b0\x1b\\");
    std::string out;
    presenter.present(platform::captureFrame(pc), out);
    presenter.release(platform::captureFrame(pc), out);
    model.feed(out);
    ASSERT_TRUE(model.faults().empty()) << model.faults().front();
    ASSERT_EQ(model.slot(0), (Rgb8{0x30, 0x30, 0x60})) << "the theme is back";
    const platform::Frame frame = platform::captureFrame(pc);
    const auto near = [&c](const std::optional<Rgb8>& shown, const Rgb8& wanted) {
      return shown && std::abs(shown->red - wanted.red) <= c.tolerance &&
             std::abs(shown->green - wanted.green) <= c.tolerance && std::abs(shown->blue - wanted.blue) <= c.tolerance;
    };
    for (uint8_t row = 0; row < 25; ++row) {
      for (uint8_t column = 0; column < 80; ++column) {
        const platform::Frame::CellColours wanted = frame.cellColours(column, row);
        const testing_terminal::ModelCell shown = model.cell(column, row);
        ASSERT_TRUE(near(shown.background, wanted.background)) << "column " << int{column} << " row " << int{row};
        if (shown.glyph != " ") {
          ASSERT_TRUE(near(shown.foreground, wanted.foreground)) << "column " << int{column} << " row " << int{row};
        }
      }
    }
  }
}

// A crash handler cannot allocate: it sends what was kept for it beforehand. The longest
// restore there is, every slot given back in four hex digits a component and the cursor
// hidden again, must fit.
TEST(PresentingWithThePalette, TheLongestRestoreFitsWhatACrashKeeps) {
  TerminalCapabilities capabilities{ColourDepth::TrueColour, PaletteControl::Osc4, true};
  for (auto& slot : capabilities.ownPalette) {
    slot = terminal::Rgb16{0xffff, 0xffff, 0xffff};
  }
  capabilities.cursorHiddenAtStart = true;
  const std::string longest = FramePresenter({80, 25}, capabilities).crashRestore();
  EXPECT_LE(longest.size(), terminal::CrashPaletteRestoreCapacity);
  EXPECT_TRUE(terminal::armCrashPaletteRestore(longest));
  EXPECT_FALSE(terminal::armCrashPaletteRestore(std::string(terminal::CrashPaletteRestoreCapacity + 1, 'x')))
      << "refused, not cut short";
  EXPECT_TRUE(terminal::armCrashPaletteRestore(""));
}

// ---- Scrolling and erasing ------------------------------------------------------------

class PresentingUpdates : public Presenting, public testing::WithParamInterface<bool> {
 protected:
  PresentingUpdates() : Presenting({80, 25}, {ColourDepth::TrueColour, PaletteControl::None, GetParam()}) {}
  // A viewer page: rows 1-23 hold lines `first`.. of a text, each different.
  void page(int first) {
    for (uint8_t row = 1; row <= 23; ++row) {
      const std::string text = "line " + std::to_string(first + row) + " of a text that fills the page, more or less";
      for (uint8_t column = 0; column < 80; ++column) {
        put(column, row, column < text.size() ? static_cast<uint8_t>(text[column]) : ' ', 0x1F);
      }
    }
  }
};

TEST_P(PresentingUpdates, AOneLineMoveScrollsTheRowsInsteadOfSendingThePage) {
  page(0);
  present();
  const std::string full = present();
  page(1);  // down one line: the rows move up
  const std::string down = present();
  ASSERT_NO_FATAL_FAILURE(expectSameAsFresh());
  EXPECT_NE(down.find("\x1b[1M"), std::string::npos);
  page(0);  // and back up
  const std::string up = present();
  ASSERT_NO_FATAL_FAILURE(expectSameAsFresh());
  EXPECT_NE(up.find("\x1b[1L"), std::string::npos);
  EXPECT_LT(down.size(), 400u);
  EXPECT_LT(up.size(), 400u);
  EXPECT_TRUE(full.empty());
}

TEST_P(PresentingUpdates, RowsThatDidNotMoveAreNotScrolled) {
  page(0);
  present();
  put(10, 5, 'X', 0x1F);
  put(10, 6, 'Y', 0x1F);
  const std::string out = present();
  EXPECT_EQ(out.find("\x1b[1M"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[1L"), std::string::npos);
  EXPECT_EQ(out.find('r'), std::string::npos) << "no scroll margins";
}

TEST_P(PresentingUpdates, AClearErasesInTheBackgroundWhereTheTerminalFillsWithIt) {
  page(0);
  present();
  for (uint8_t row = 0; row < 25; ++row) {
    for (uint8_t column = 0; column < 80; ++column) {
      put(column, row, ' ', 0x10);
    }
  }
  const std::string out = present();
  ASSERT_NO_FATAL_FAILURE(expectSameAsFresh());
  const bool erases = out.find('X') != std::string::npos;
  EXPECT_EQ(erases, GetParam()) << "erase only where it fills with the background";
  if (GetParam()) {
    EXPECT_LT(out.size(), 700u);
  }
}

INSTANTIATE_TEST_SUITE_P(BackgroundColourErase, PresentingUpdates, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) { return param.param ? "Bce" : "NoBce"; });

// ---- A terminal that does not decode UTF-8 ---------------------------------------------

// What DEC Special Graphics shows for each character the stand-ins use (xterm's ctlseqs
// and the VT100 User Guide, table 3-9), as libvterm names it: its less and greater than or
// equal are the slanted ones.
const std::map<char, std::string> DecGraphicShapes = {
    {'`', "\u25C6"}, {'a', "\u2592"}, {'f', "\u00B0"}, {'g', "\u00B1"}, {'j', "\u2518"}, {'k', "\u2510"},
    {'l', "\u250C"}, {'m', "\u2514"}, {'n', "\u253C"}, {'o', "\u23BA"}, {'q', "\u2500"}, {'t', "\u251C"},
    {'u', "\u2524"}, {'v', "\u2534"}, {'w', "\u252C"}, {'x', "\u2502"}, {'y', "\u2A7D"}, {'z', "\u2A7E"},
    {'{', "\u03C0"}, {'}', "\u00A3"}, {'~', "\u00B7"},
};

// Every byte of the code page, white on blue, in libvterm taking each byte as a character:
// nothing of 80h or above is sent, each cell shows its stand-in (the shapes the VGA has
// where DEC Special Graphics has them too), and ASCII is selected again after the present.
TEST(PresentingWithoutUtf8, DrawsEveryByteAsItsSevenBitStandIn) {
  for (const bool graphics : {true, false}) {
    SCOPED_TRACE(graphics ? "with DEC Special Graphics" : "in ASCII alone");
    TerminalCapabilities capabilities;
    capabilities.utf8 = false;
    capabilities.decSpecialGraphics = graphics;
    platform::EmulatedPc pc;
    constexpr uint8_t WhiteOnBlue = 0x1F;
    for (int byte = 0; byte < 256; ++byte) {
      pc.adapter().putCell(static_cast<uint8_t>(byte % 80), static_cast<uint8_t>(byte / 80), static_cast<uint8_t>(byte),
                           WhiteOnBlue);
    }
    FramePresenter presenter({80, 25}, capabilities);
    std::string out;
    presenter.present(platform::captureFrame(pc), out);
    for (const char byte : out) {
      ASSERT_LT(static_cast<unsigned char>(byte), 0x80u);
    }
    EXPECT_EQ(out.find("\x1b("), graphics ? out.find("\x1b(0") : std::string::npos);
    testing_terminal::VtermScreen screen(80, 25, false);
    screen.feed(out);
    EXPECT_TRUE(screen.unrecognised().empty()) << screen.unrecognised().front();
    for (int byte = 0; byte < 256; ++byte) {
      const testing_terminal::ModelCell cell = screen.cell(byte % 80, byte / 80);
      const cp437::StandIn standIn = cp437::standIn(static_cast<uint8_t>(byte));
      if (byte == cp437::FullBlock) {
        // A blank in the block's colour shows just what the block does.
        EXPECT_EQ(cell.glyph, " ");
        EXPECT_EQ(cell.background, White);
      } else if (graphics && standIn.decGraphic != 0) {
        EXPECT_EQ(cell.glyph, DecGraphicShapes.at(standIn.decGraphic)) << byte;
      } else {
        EXPECT_EQ(cell.glyph, std::string(1, standIn.ascii)) << byte;
      }
    }
    if (graphics) {
      // The single lines, the medium shade and the symbols DEC has come out as on a VGA.
      for (const int exact :
           {0xB3, 0xB4, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xD9, 0xDA, 0xB1, 0xF1, 0xF8, 0xFA, 0xE3, 0x9C}) {
        EXPECT_EQ(screen.cell(exact % 80, exact / 80).glyph, cp437::glyph(static_cast<uint8_t>(exact))) << exact;
      }
    }
    screen.feed("\x1b[10;1Hq");
    EXPECT_EQ(screen.cell(0, 9).glyph, "q") << "ASCII again after the present";
  }
}

// ---- Blink ----------------------------------------------------------------------------

TEST(BlinkShows, OnlyWhereAShownCellLooksDifferentInItsTwoPhases) {
  struct Case {
    const char* name;
    uint8_t row;
    uint8_t character;
    uint8_t attribute;
    uint16_t terminalRows;
    bool shows;
  };
  const Case cases[] = {
      {"no blinking cell", 3, 'X', 0x1F, 25, false},
      {"a blinking glyph", 3, 'X', 0x9F, 25, true},
      {"a blinking blank", 3, ' ', 0x9F, 25, false},
      {"a blinking glyph on row 25 of a 24-row terminal", 24, 'X', 0x9F, 24, false},
  };
  for (const Case& c : cases) {
    platform::EmulatedPc pc;
    pc.adapter().putCell(5, c.row, c.character, c.attribute);
    const FramePresenter presenter({80, c.terminalRows});
    EXPECT_EQ(presenter.blinkShows(platform::captureFrame(pc)), c.shows) << c.name;
  }
}

}  // namespace
