// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's answers to the start-up queries, picked out of its input by the same
// tokenizer that reads keys. An answer is never a key: the key decoder drops every token
// that is one, whenever it comes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "frontends/terminal/input_tokenizer.h"
#include "frontends/terminal/x11_colour.h"

namespace terminal {

// DECRPM's answer to DECRQM for a private mode: CSI ? mode ; value $ y.
enum class ModeSupport : uint8_t {
  NotAnswered,
  NotRecognised,     // 0
  Set,               // 1
  Reset,             // 2
  PermanentlySet,    // 3
  PermanentlyReset,  // 4
};

// A short answer's text, kept without allocating: answers may arrive while the show runs.
struct AnswerText {
  static constexpr size_t Capacity = 64;
  std::array<char, Capacity> bytes{};
  uint8_t length = 0;

  void assign(std::string_view text);
  std::string_view view() const { return {bytes.data(), length}; }
};

struct QueryAnswers {
  static constexpr size_t Slots = 16;
  // The colour each palette slot last answered with (OSC 4 ; n ; rgb:...).
  std::array<std::optional<Rgb16>, Slots> slots{};
  AnswerText version;                                         // XTVERSION's text, as "XTerm(379)" or "tmux 3.3a"
  ModeSupport synchronizedOutput = ModeSupport::NotAnswered;  // private mode 2026
  ModeSupport cursorVisible = ModeSupport::NotAnswered;       // private mode 25, DECTCEM
  // DA1 answers so far: every terminal answers DA1, last of each round of queries.
  unsigned deviceAttributesAnswers = 0;
  AnswerText deviceAttributes;     // the last DA1 answer's parameters, as "?64;1;2;6;22"
  AnswerText secondaryAttributes;  // DA2's parameters, as ">41;379;0"
  // The last cursor position report (CPR, CSI row ; column R), 1-based; 0 before any. One
  // on row 1 is no answer: CSI 1 ; 2 R is also shifted F3 (xterm's ctlseqs, under CPR).
  uint16_t cursorReportRow = 0;
  uint16_t cursorReportColumn = 0;

  bool paletteAnswered() const {
    for (const auto& slot : slots) {
      if (slot) {
        return true;
      }
    }
    return false;
  }
};

// Records `token` in `answers` when it is one of the answers above; false when it is not.
bool recordAnswer(const InputToken& token, QueryAnswers& answers);

}  // namespace terminal
