// SPDX-License-Identifier: GPL-2.0-or-later
// Turns the bytes a terminal sends for keys into BIOS keystrokes, and keeps its answers to
// queries apart, never as keys. Pure: no clock, no I/O. The owner feeds every byte in
// order and calls expire() once pendingTimeoutMs() has passed without a further byte,
// which is how a lone Esc is told from a key sequence.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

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
  // The show wrote `bytes` (queries, or colours set) to the terminal in one write. A
  // terminal that echoes what it is sent sends them back, among its answers and keys: the
  // echo is dropped, token by token in the order written, and never a key nor an answer.
  // A token that would be a key is taken for its echo only once the echo of the write
  // began with a token before it, so that a terminal that echoes nothing loses no key.
  // Set up before the first byte is fed; it allocates, feed() does not.
  void queriesSent(std::string_view bytes);
  // Whether fewer DA1 answers came than DA1 queries were sent: an answer may still come,
  // late, and its parts must not be taken for keys.
  bool answersDue() const { return answers_.deviceAttributesAnswers < deviceAttributesQueries_; }

 private:
  struct Echo {
    InputToken token;
    bool beginsWrite = false;
  };
  // Whether `token` is the echo of what the show wrote; it then advances past it.
  bool takeEcho(const InputToken& token);

  void take(const InputTokens& tokens, InputEvents& events);
  void take(const InputToken& token, InputEvents& events);
  void character(uint32_t codePoint, InputEvents& events);
  void control(uint8_t byte, InputEvents& events);

  InputTokenizer tokenizer_;
  QueryAnswers answers_;
  bool lastWasCarriageReturn_ = false;
  std::vector<Echo> echoes_;  // of everything written, in order
  size_t nextEcho_ = 0;
  bool echoBegun_ = false;  // some token of the write that holds nextEcho_ came back
  unsigned deviceAttributesQueries_ = 0;
};

}  // namespace terminal
