// SPDX-License-Identifier: GPL-2.0-or-later
// Turns the bytes a terminal sends for keys into BIOS keystrokes, and keeps its answers to
// queries apart, never as keys. Pure: no clock, no I/O. The owner feeds every byte in
// order and calls expire() once pendingTimeoutMs() has passed without a further byte,
// which is how a lone Esc is told from a key sequence.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "frontends/terminal/input_tokenizer.h"
#include "frontends/terminal/terminal_answers.h"
#include "platform/emulated/keyboard.h"

namespace terminal {

struct InputEvent {
  enum class Kind : uint8_t {
    Key,      // a keystroke for the type-ahead buffer
    Break,    // Ctrl-C
    Suspend,  // Ctrl-Z
  };
  Kind kind;
  platform::KeyStroke key;

  static constexpr InputEvent keystroke(platform::KeyStroke stroke) { return {Kind::Key, stroke}; }
  static constexpr InputEvent character(uint8_t code) { return keystroke(platform::KeyStroke::character(code)); }
  static constexpr InputEvent extended(uint8_t scanCode) { return keystroke(platform::KeyStroke::extended(scanCode)); }
  static constexpr InputEvent breakKey() { return {Kind::Break, {}}; }
  static constexpr InputEvent suspend() { return {Kind::Suspend, {}}; }
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// What one byte or one expiry yields: at most two tokens, each at most two events (Alt and
// a key comes as Esc and the key).
struct InputEvents {
  std::array<InputEvent, 4> items{};
  uint8_t count = 0;

  void add(InputEvent event) { items[count++] = event; }
  const InputEvent* begin() const { return items.data(); }
  const InputEvent* end() const { return items.data() + count; }
};

class KeyDecoder {
 public:
  static constexpr int LoneEscapeMs = InputTokenizer::LoneEscapeMs;
  static constexpr int UnfinishedSequenceMs = InputTokenizer::UnfinishedSequenceMs;
  static constexpr int UnfinishedAnswerMs = InputTokenizer::UnfinishedAnswerMs;

  InputEvents feed(uint8_t byte);
  InputEvents expire();
  // How long after the last byte expire() is due, or -1 when nothing is pending.
  int pendingTimeoutMs() const { return tokenizer_.pendingTimeoutMs(); }
  // Whether an ESC with nothing after it waits to be told apart from a sequence's start:
  // the owner that knows a sequence never comes in pieces may expire() it at once.
  bool holdsLoneEscape() const { return tokenizer_.holdsLoneEscape(); }
  // The terminal's answers among the bytes so far; none of them became a key.
  const QueryAnswers& answers() const { return answers_; }

 private:
  void take(const InputTokens& tokens, InputEvents& events);
  void take(const InputToken& token, InputEvents& events);
  void character(uint32_t codePoint, InputEvents& events);
  void control(uint8_t byte, InputEvents& events);

  InputTokenizer tokenizer_;
  QueryAnswers answers_;
  bool lastWasCarriageReturn_ = false;
};

}  // namespace terminal
