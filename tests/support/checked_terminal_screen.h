// SPDX-License-Identifier: GPL-2.0-or-later
// Our terminal model and libvterm fed the same bytes. Tests read the model's screen; every
// feed also checks that libvterm, an implementation we did not write, shows the same
// glyphs and cursor, and the same colours wherever the two can be compared, so a mistake
// the model shares with the presenter shows up.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal/terminal_capabilities.h"
#include "terminal_screen_model.h"
#include "vterm_screen.h"

namespace testing_terminal {

class CheckedScreen : public ScreenModel {
 public:
  CheckedScreen(int columns, int rows, const terminal::TerminalCapabilities& capabilities = {})
      : ScreenModel(columns, rows, capabilities.erasesInBackground, capabilities.brightSetsBold),
        columns_(columns),
        rows_(rows),
        // libvterm knows neither the Linux console's palette sequences (unterminated, they
        // would swallow the text after them) nor palette slots, and its 16 and 256 colours
        // are its own: colours are compared in 24-bit alone.
        vterm_(capabilities.palette == terminal::PaletteControl::LinuxConsole
                   ? nullptr
                   : std::make_unique<VtermScreen>(columns, rows)),
        compareColours_(capabilities.depth == terminal::ColourDepth::TrueColour &&
                        capabilities.palette == terminal::PaletteControl::None),
        ignoreOsc_(capabilities.palette != terminal::PaletteControl::None) {}

  void feed(std::string_view bytes) {
    ScreenModel::feed(bytes);
    if (vterm_) {
      vterm_->feed(bytes);
      expectAgreement();
    }
  }

  // What either terminal could not make sense of.
  std::vector<std::string> faults() const {
    std::vector<std::string> all = ScreenModel::faults();
    if (vterm_) {
      for (const std::string& fault : vterm_->unrecognised()) {
        if (!(ignoreOsc_ && fault.starts_with("OSC"))) {
          all.push_back("libvterm: " + fault);
        }
      }
    }
    return all;
  }

 private:
  void expectAgreement() const {
    for (int row = 0; row < rows_; ++row) {
      for (int column = 0; column < columns_; ++column) {
        ModelCell ours = visible(cell(column, row));
        ModelCell theirs = visible(vterm_->cell(column, row));
        if (!compareColours_) {
          ours.foreground = ours.background = theirs.foreground = theirs.background = std::nullopt;
        }
        if (!(ours == theirs)) {
          ADD_FAILURE() << "column " << column << " row " << row << ": the model shows " << describe(ours)
                        << ", libvterm " << describe(theirs);
          return;
        }
      }
    }
    EXPECT_EQ(cursorVisible(), vterm_->cursorVisible()) << "cursor visibility, model against libvterm";
    EXPECT_EQ(cursorColumn(), vterm_->cursorColumn()) << "cursor column, model against libvterm";
    EXPECT_EQ(cursorRow(), vterm_->cursorRow()) << "cursor row, model against libvterm";
    EXPECT_EQ(bells(), vterm_->bells()) << "bells, model against libvterm";
  }

  int columns_;
  int rows_;
  std::unique_ptr<VtermScreen> vterm_;  // pinned: libvterm's callbacks point at it
  bool compareColours_;
  bool ignoreOsc_;
};

}  // namespace testing_terminal
