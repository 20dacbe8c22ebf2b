// Frames of the emulated screen as terminal output, checked through a small terminal model:
// what the terminal ends up showing, and that only what changed is sent.
#include <gtest/gtest.h>

#include <string>

#include "frontends/terminal/frame_presenter.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/frame.h"
#include "terminal_screen_model.h"
#include "tests/support/vga_colours.h"

namespace {

using platform::Rgb8;
using terminal::FramePresenter;
using terminal::TerminalSize;
using testing_support::Black;
using testing_support::Blue;
using testing_support::Brown;
using testing_support::LightGrey;
using testing_support::White;
using testing_support::Yellow;
using testing_terminal::ScreenModel;

// What a person sees of a cell: a blank shows no foreground.
testing_terminal::ModelCell visible(testing_terminal::ModelCell cell) {
  // The presenter may leave an old foreground behind a blank, as when a space changes from
  // attribute 07h to 0Eh. Dropping it on both sides of a comparison keeps such cells equal. The
  // cell is a copy, so the model is untouched.
  if (cell.glyph == " ") {
    cell.foreground.reset();
  }
  return cell;
}

// Joins an emulated PC, the presenter under test and a model of the terminal. A test changes pc_,
// calls present() to send the difference, then asks model_ what is shown. presenter_ remembers
// what it has sent and model_ what it has received, so output taken from presenter_ directly must
// also be fed to model_, or the two drift apart.
class Presenting : public testing::Test {
 protected:
  // Presenter and model get the same size. Both take it from the parameter, because size_ is
  // declared last and is not yet set when they are built.
  explicit Presenting(TerminalSize size = {80, 25}) : presenter_(size), model_(size.columns, size.rows), size_(size) {}

  // Sends the current screen and returns the bytes of this frame alone, so a test can check both
  // the result on the terminal and how little was written for it.
  std::string present() {
    std::string out;
    presenter_.present(platform::captureFrame(pc_), out);
    model_.feed(out);
    // faults().front() is evaluated only when the expectation fails, so it is never called on an
    // empty list.
    EXPECT_TRUE(model_.faults().empty()) << model_.faults().front();
    return out;
  }
  void put(uint8_t column, uint8_t row, uint8_t character, uint8_t attribute) {
    pc_.adapter().putCell(column, row, character, attribute);
  }
  // What a terminal that saw only this frame would show.
  ScreenModel freshModel() const {
    // A new presenter has sent nothing yet and has to draw the whole screen, which makes its
    // result the reference for a series of small updates.
    FramePresenter fresh(size_);
    ScreenModel model(size_.columns, size_.rows);
    std::string out;
    fresh.present(platform::captureFrame(pc_), out);
    model.feed(out);
    return model;
  }
  // Compares the terminal that saw every update with one that saw only the latest frame; a cell
  // the presenter wrongly took for unchanged shows up as a difference. The ASSERT leaves only this
  // function, so a caller that must stop has to check for the failure itself.
  void expectSameAsFresh() const {
    const ScreenModel fresh = freshModel();
    for (int row = 0; row < size_.rows; ++row) {
      for (int column = 0; column < size_.columns; ++column) {
        ASSERT_EQ(visible(model_.cell(column, row)), visible(fresh.cell(column, row)))
            << "column " << column << " row " << row;
      }
    }
    EXPECT_EQ(model_.cursorVisible(), fresh.cursorVisible());
    // Moves of a hidden cursor are not sent, so its position may rightly differ between the two.
    if (fresh.cursorVisible()) {
      EXPECT_EQ(model_.cursorColumn(), fresh.cursorColumn());
      EXPECT_EQ(model_.cursorRow(), fresh.cursorRow());
    }
  }

  platform::EmulatedPc pc_;
  FramePresenter presenter_;
  ScreenModel model_;
  TerminalSize size_;
};

TEST_F(Presenting, FreshScreenIsBlankWithExplicitBlackAndTheCursorAtTheTopLeft) {
  present();
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const auto& cell = model_.cell(column, row);
      ASSERT_EQ(cell.glyph, " ");
      // Black has to be set explicitly: a cell left in the terminal's default background has no
      // colour in the model and would fail here.
      ASSERT_EQ(cell.background, Black) << "column " << column << " row " << row;
    }
  }
  EXPECT_TRUE(model_.cursorVisible());
  EXPECT_EQ(model_.cursorColumn(), 0);
  EXPECT_EQ(model_.cursorRow(), 0);
}

// One character and attribute written to the screen, and what the terminal should show for it. The
// attribute's low four bits pick the foreground and the bits above them the background: 1Eh is
// yellow (14) on blue (1).
struct CellCase {
  uint8_t character;
  uint8_t attribute;
  const char* glyph;
  Rgb8 foreground;
  Rgb8 background;
};

class PresentingCells : public Presenting, public testing::WithParamInterface<CellCase> {};

TEST_P(PresentingCells, ShowCodePage437GlyphsInDacColours) {
  const CellCase& c = GetParam();
  put(10, 3, c.character, c.attribute);
  present();
  const auto& cell = model_.cell(10, 3);
  EXPECT_EQ(cell.glyph, c.glyph);
  EXPECT_EQ(cell.background, c.background);
  // A blank shows no foreground, so the colour listed for it is not compared.
  if (std::string(c.glyph) != " ") {
    EXPECT_EQ(cell.foreground, c.foreground);
  }
}

// Codes such as 1Bh, 07h, 0Dh and 9Bh would act as controls if they reached the terminal raw; here
// each must arrive as its code page 437 glyph. 00h and FFh both show as a blank.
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
  // The phases are flipped in a captured frame, so the test does not have to wait for the emulated
  // blink.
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
  // Rewriting a blank neighbour would put a space in the output. The size limit leaves room for a
  // cursor move, the colours and the glyph, but not for a redrawn row.
  EXPECT_EQ(out.find(' '), std::string::npos) << "no other cell is rewritten";
  EXPECT_LT(out.size(), 60u);
}

TEST_F(Presenting, AFadeStepRecoloursOnlyTheCellsOfTheChangedRegister) {
  put(0, 0, 'B', 0x01);
  put(1, 0, 'G', 0x02);
  present();
  // Changes colour 1 without touching a cell, so the presenter must compare the resulting colours
  // and not just characters and attributes. DAC components run from 0 to 63: 20 becomes 20 * 255 /
  // 63, rounded to 81.
  pc_.adapter().dac()[1] = {0, 0, 20};
  const std::string out = present();
  EXPECT_EQ(model_.cell(0, 0).foreground, (Rgb8{0, 0, 81}));
  EXPECT_EQ(out.find('G'), std::string::npos);
  expectSameAsFresh();
}

TEST_F(Presenting, BlinkingCellsShowOnlyTheirBackgroundInTheOffPhase) {
  // 9Fh is the blink bit 80h, background 1 (blue) and foreground 15 (white).
  put(5, 5, 'X', 0x9F);
  platform::Frame frame = platform::captureFrame(pc_);
  std::string out;
  frame.blinkOn = true;
  presenter_.present(frame, out);
  model_.feed(out);
  EXPECT_EQ(model_.cell(5, 5).glyph, "X");
  // Emptied so that the model is next fed the second frame's bytes only.
  out.clear();
  frame.blinkOn = false;
  presenter_.present(frame, out);
  model_.feed(out);
  EXPECT_EQ(model_.cell(5, 5).glyph, " ");
  EXPECT_EQ(model_.cell(5, 5).background, Blue);
}

TEST_F(Presenting, TheCursorFollowsTheEmulatedCursor) {
  present();
  // Bit 5 of the start line, 20h, turns the emulated cursor off.
  pc_.adapter().setCursorShape(0x20, 0x20);
  present();
  EXPECT_FALSE(model_.cursorVisible());
  pc_.adapter().setCursorPosition(5, 7);
  EXPECT_EQ(present(), "") << "a hidden cursor's moves are not sent";
  // The move to column 5, row 7 was held back while the cursor was hidden, so showing it again has
  // to send the position too.
  pc_.adapter().setCursorShape(0x06, 0x07);
  present();
  EXPECT_TRUE(model_.cursorVisible());
  EXPECT_EQ(model_.cursorColumn(), 5);
  EXPECT_EQ(model_.cursorRow(), 7);
}

TEST_F(Presenting, ChangesAppliedOneAfterAnotherShowWhatAFreshTerminalWould) {
  present();
  // A fixed seed gives the same numbers on every run, so a failing step can be repeated.
  uint32_t seed = 12345;
  // Steps a linear congruential generator and returns bits 16 to 30 of the new state, since its
  // low bits repeat after short periods.
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int step = 0; step < 40; ++step) {
    for (int change = 0; change < 50; ++change) {
      put(static_cast<uint8_t>(next() % 80), static_cast<uint8_t>(next() % 25), static_cast<uint8_t>(next() % 256),
          static_cast<uint8_t>(next() % 256));
    }
    for (auto& reg : pc_.adapter().dac()) {
      // The remainder keeps the register within its 6 bits: 63 + 2 wraps to 1. Small steps imitate
      // a fade and recolour many cells that were not written to.
      reg.red = static_cast<uint8_t>((reg.red + next() % 3) % 64);
    }
    pc_.adapter().setCursorPosition(static_cast<uint8_t>(next() % 80), static_cast<uint8_t>(next() % 25));
    pc_.adapter().setCursorShape(next() % 2 == 0 ? 0x06 : 0x20, 0x07);
    present();
    // Stops at the first step that differs; later ones would only compare a screen that has
    // already gone wrong.
    ASSERT_NO_FATAL_FAILURE(expectSameAsFresh()) << "step " << step;
  }
}

TEST_F(Presenting, ReleaseLeavesPlainColoursAndTheCursorVisibleAtItsPlace) {
  // The cursor starts hidden, so release() must both show it and send the place it was moved to.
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

TEST_F(Presenting, BeginPushesEarlierOutputOffTheScreen) {
  model_.feed("old shell output\r\nmore of it");
  std::string out;
  // begin() has to come before the first present(): the old text was written by others and the
  // presenter has no record of it.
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

// Rows are counted from 0 here. With the cursor on row 23 the view is rows 0 to 23; on row 24 it
// becomes rows 1 to 24, so L moves from 23 to 22, H appears on 23, and the cursor shows at 24 - 1
// = 23.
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

// 79 columns are one too few, though 30 rows would do: both dimensions have to fit.
TEST(PresentingTooSmall, AsksForALargerTerminalAndDrawsTheScreenOnceItFits) {
  platform::EmulatedPc pc;
  pc.adapter().putCell(0, 0, '#', 0x07);
  FramePresenter presenter({79, 30});
  ScreenModel model(80, 30);  // the model is wide enough for both sizes
  std::string out;
  presenter.present(platform::captureFrame(pc), out);
  model.feed(out);
  EXPECT_NE(model.rowText(1).find("at least 80 x 24. This one is 79 x 30."), std::string::npos) << model.rowText(1);
  EXPECT_EQ(out.find('#'), std::string::npos);
  out.clear();
  presenter.present(platform::captureFrame(pc), out);
  EXPECT_EQ(out, "") << "the request is written once";
  // After the resize the whole screen must be drawn, blanks included, or the request would stay
  // readable on row 1.
  presenter.resize({80, 30});
  presenter.present(platform::captureFrame(pc), out);
  model.feed(out);
  EXPECT_TRUE(model.faults().empty());
  EXPECT_EQ(model.cell(0, 0).glyph, "#");
  EXPECT_EQ(model.rowText(1), std::string(80, ' '));
}

}  // namespace
