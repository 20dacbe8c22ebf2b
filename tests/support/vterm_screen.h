// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal front end's bytes as libvterm reads them: libvterm is the terminal core of a
// major editor, written by others, so the presenter's tests do not only trust our own small
// model of a terminal (terminal_screen_model.h). Same questions as the model: each cell's
// glyph and colours, the cursor, the bells, and whatever sequence libvterm did not know.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "terminal_screen_model.h"

struct VTerm;
struct VTermScreen;

namespace testing_terminal {

class VtermScreen {
 public:
  // `utf8` false: a terminal that takes each byte as a character (80h-9Fh as C1 controls).
  VtermScreen(int columns, int rows, bool utf8 = true);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void feed(std::string_view bytes);
  // What libvterm answered to the queries fed so far, taken once.
  std::string takeAnswers();

  // A cell in the model's terms: a blank for an erased cell, no colour for the default.
  ModelCell cell(int column, int row) const;
  int cursorColumn() const;
  int cursorRow() const;
  bool cursorVisible() const { return cursorVisible_; }
  int bells() const { return bells_; }
  const std::vector<std::string>& unrecognised() const { return unrecognised_; }

 private:
  VTerm* vterm_;
  VTermScreen* screen_ = nullptr;
  bool cursorVisible_ = true;
  int bells_ = 0;
  std::vector<std::string> unrecognised_;
};

}  // namespace testing_terminal
