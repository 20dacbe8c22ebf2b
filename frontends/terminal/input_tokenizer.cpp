// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/terminal/input_tokenizer.h"

#include <algorithm>

namespace terminal {

namespace {

using State = InputTokenizer::State;

constexpr uint8_t Bel = 0x07;
constexpr uint8_t Esc = 0x1B;
constexpr uint8_t Can = 0x18;
constexpr uint8_t Sub = 0x1A;
constexpr uint8_t C1StringTerminator = 0x9C;
constexpr uint8_t RxvtShiftFinal = '$';
constexpr uint8_t LinuxFunctionIntroducer = '[';
constexpr uint8_t X10MouseFinal = 'M';
constexpr uint8_t X10MouseBytes = 3;
// OSC, DCS, SOS, PM and APC.
constexpr std::array<char, 5> StringIntroducers = {']', 'P', 'X', '^', '_'};
// Each C1 control is also ESC and the byte 40h below it (ECMA-48, 5.3 and table 2b): 9Bh
// is CSI, 8Fh SS3, 9Dh OSC, 90h DCS, 98h SOS, 9Eh PM and 9Fh APC. A terminal set for 8-bit
// controls answers with them, raw or encoded in UTF-8 (C2 9B...). None of them begins a
// UTF-8 character, so in the ground state they are never a character's bytes.
constexpr uint8_t C1Offset = 0x40;
constexpr uint8_t C1First = 0x80;
constexpr uint8_t C1Last = 0x9F;
constexpr bool isC1Introducer(uint32_t code) {
  if (code < C1First || code > C1Last) {
    return false;
  }
  const auto introducer = static_cast<char>(code - C1Offset);
  return introducer == '[' || introducer == 'O' ||
         std::find(StringIntroducers.begin(), StringIntroducers.end(), introducer) != StringIntroducers.end();
}

// What a byte does in a state, besides the state it leads to.
enum class Action : uint8_t {
  Ignore,
  Print,      // a character of its own
  Execute,    // a control byte of its own; a sequence being read goes on
  BeginUtf8,  // the first byte of a multi-byte character
  ContinueUtf8,
  BeginEscape,       // ESC: drops what was being read
  EscapeAgain,       // ESC after ESC: the first was the Esc key
  EscapeDispatch,    // ESC and a byte that begins no sequence
  EscapeThenGround,  // ESC, then a byte that is a key of its own
  BeginCsi,
  BeginSs3,
  BeginString,
  Collect,       // a parameter or intermediate byte of a CSI
  Intermediate,  // an intermediate byte of a CSI
  CsiDispatch,
  Ss3Dispatch,
  Put,        // a byte of a control string's text
  EndString,  // BEL or C1 ST: the string is complete
  EndStringAtEscape,
  Reground,  // the sequence is dropped and the byte read again from the ground
  RawByte,
};

struct Transition {
  Action action = Action::Ignore;
  State next = State::Ground;
};

using Row = std::array<Transition, 256>;
using Table = std::array<Row, static_cast<size_t>(State::Count)>;

constexpr void fill(Row& row, unsigned first, unsigned last, Action action, State next) {
  for (unsigned byte = first; byte <= last; ++byte) {
    row[byte] = {action, next};
  }
}

// The C0 controls inside a sequence: executed without ending it (Ctrl-C still breaks),
// but CAN and SUB cancel it, and ESC begins a new one.
constexpr void controls(Row& row, State self) {
  fill(row, 0x00, 0x1F, Action::Execute, self);
  row[Can] = {Action::Ignore, State::Ground};
  row[Sub] = {Action::Ignore, State::Ground};
  row[Esc] = {Action::BeginEscape, State::Escape};
}

constexpr Table buildTable() {
  Table table{};
  auto row = [&table](State state) -> Row& { return table[static_cast<size_t>(state)]; };

  Row& ground = row(State::Ground);
  controls(ground, State::Ground);
  ground[Can] = {Action::Execute, State::Ground};  // Ctrl-X
  ground[Sub] = {Action::Execute, State::Ground};  // Ctrl-Z
  fill(ground, 0x20, 0x7F, Action::Print, State::Ground);
  fill(ground, 0x80, 0xFF, Action::BeginUtf8, State::Utf8);
  ground[C1StringTerminator] = {Action::Ignore, State::Ground};  // ST with no string to end

  Row& utf8 = row(State::Utf8);
  fill(utf8, 0x00, 0xFF, Action::ContinueUtf8, State::Utf8);

  Row& escape = row(State::Escape);
  fill(escape, 0x00, 0x1F, Action::EscapeThenGround, State::Ground);
  fill(escape, 0x20, 0x7F, Action::EscapeDispatch, State::Ground);
  fill(escape, 0x80, 0xFF, Action::EscapeThenGround, State::Ground);
  escape[Esc] = {Action::EscapeAgain, State::Escape};
  escape['['] = {Action::BeginCsi, State::CsiEntry};
  escape['O'] = {Action::BeginSs3, State::Ss3};
  for (const char introducer : StringIntroducers) {
    escape[static_cast<uint8_t>(introducer)] = {Action::BeginString, State::ControlString};
  }
  for (unsigned code = C1First; code <= C1Last; ++code) {
    if (isC1Introducer(code)) {
      ground[code] = escape[code - C1Offset];
    }
  }

  // After the ESC that ended a string: ST's backslash, a new sequence, or a key.
  Row& stringEscape = row(State::StringEscape);
  fill(stringEscape, 0x00, 0xFF, Action::Reground, State::Ground);
  stringEscape['\\'] = {Action::Ignore, State::Ground};
  stringEscape[Esc] = {Action::Ignore, State::Escape};
  stringEscape['['] = escape['['];
  stringEscape['O'] = escape['O'];
  for (const char introducer : StringIntroducers) {
    stringEscape[static_cast<uint8_t>(introducer)] = escape[static_cast<uint8_t>(introducer)];
  }

  Row& csiEntry = row(State::CsiEntry);
  controls(csiEntry, State::CsiEntry);
  fill(csiEntry, 0x20, 0x2F, Action::Intermediate, State::CsiIntermediate);
  fill(csiEntry, 0x30, 0x39, Action::Collect, State::CsiParam);
  csiEntry[':'] = {Action::Ignore, State::CsiIgnore};
  fill(csiEntry, 0x3B, 0x3F, Action::Collect, State::CsiParam);  // ';' and the private markers
  fill(csiEntry, 0x40, 0x7E, Action::CsiDispatch, State::Ground);
  fill(csiEntry, 0x80, 0xFF, Action::Reground, State::Ground);

  Row& csiParam = row(State::CsiParam);
  controls(csiParam, State::CsiParam);
  fill(csiParam, 0x20, 0x2F, Action::Intermediate, State::CsiIntermediate);
  fill(csiParam, 0x30, 0x39, Action::Collect, State::CsiParam);
  csiParam[';'] = {Action::Collect, State::CsiParam};
  csiParam[':'] = {Action::Ignore, State::CsiIgnore};
  fill(csiParam, 0x3C, 0x3F, Action::Ignore, State::CsiIgnore);
  fill(csiParam, 0x40, 0x7E, Action::CsiDispatch, State::Ground);
  fill(csiParam, 0x80, 0xFF, Action::Reground, State::Ground);

  Row& csiIntermediate = row(State::CsiIntermediate);
  controls(csiIntermediate, State::CsiIntermediate);
  fill(csiIntermediate, 0x20, 0x2F, Action::Intermediate, State::CsiIntermediate);
  fill(csiIntermediate, 0x30, 0x3F, Action::Ignore, State::CsiIgnore);
  fill(csiIntermediate, 0x40, 0x7E, Action::CsiDispatch, State::Ground);
  fill(csiIntermediate, 0x80, 0xFF, Action::Reground, State::Ground);

  Row& csiIgnore = row(State::CsiIgnore);
  controls(csiIgnore, State::CsiIgnore);
  fill(csiIgnore, 0x40, 0x7E, Action::Ignore, State::Ground);
  fill(csiIgnore, 0x80, 0xFF, Action::Reground, State::Ground);

  // A control byte after ESC O is a key of its own: SS3 takes no controls inside.
  Row& ss3 = row(State::Ss3);
  fill(ss3, 0x00, 0x1F, Action::Reground, State::Ground);
  ss3[Esc] = {Action::BeginEscape, State::Escape};
  fill(ss3, 0x30, 0x3F, Action::Ignore, State::Ss3);  // a modifier before the key
  fill(ss3, 0x40, 0x7E, Action::Ss3Dispatch, State::Ground);
  fill(ss3, 0x80, 0xFF, Action::Reground, State::Ground);

  Row& string = row(State::ControlString);
  fill(string, 0x00, 0x1F, Action::Ignore, State::ControlString);
  string[Can] = {Action::Ignore, State::Ground};
  string[Sub] = {Action::Ignore, State::Ground};
  string[Bel] = {Action::EndString, State::Ground};
  string[Esc] = {Action::EndStringAtEscape, State::StringEscape};
  fill(string, 0x20, 0xFF, Action::Put, State::ControlString);
  string[C1StringTerminator] = {Action::EndString, State::Ground};

  Row& raw = row(State::RawBytes);
  fill(raw, 0x00, 0xFF, Action::RawByte, State::RawBytes);
  return table;
}

constexpr Table Transitions = buildTable();

// '<', '=', '>' and '?' open the private CSIs: reports and answers, never keys.
constexpr bool isPrivateMarker(char byte) { return byte >= '<' && byte <= '?'; }

InputToken tokenOf(InputToken::Kind kind, uint8_t finalByte = 0) {
  InputToken token;
  token.kind = kind;
  token.finalByte = finalByte;
  return token;
}

}  // namespace

InputTokens InputTokenizer::feed(uint8_t byte) {
  InputTokens out;
  step(byte, out);
  return out;
}

InputTokens InputTokenizer::expire() {
  InputTokens out;
  if (state_ == State::Escape) {
    out.add(tokenOf(InputToken::Kind::LoneEscape));
  }
  state_ = State::Ground;
  return out;
}

int InputTokenizer::pendingTimeoutMs() const {
  switch (state_) {
    case State::Ground:
      return -1;
    case State::Escape:
    case State::StringEscape:
      return LoneEscapeMs;
    case State::ControlString:
      return UnfinishedAnswerMs;
    case State::CsiParam:
    case State::CsiIntermediate:
    case State::CsiIgnore:
      return current_.bodyLength > 0 && isPrivateMarker(current_.bodyBytes[0]) ? UnfinishedAnswerMs
                                                                               : UnfinishedSequenceMs;
    default:
      return UnfinishedSequenceMs;
  }
}

void InputTokenizer::begin(InputToken::Kind kind) {
  current_ = InputToken{};
  current_.kind = kind;
}

void InputTokenizer::collect(uint8_t byte) {
  if (current_.bodyLength < InputToken::MaxBody) {
    current_.bodyBytes[current_.bodyLength++] = static_cast<char>(byte);
  } else {
    current_.truncated = true;
  }
}

void InputTokenizer::ground(uint8_t byte, InputTokens& out) {
  state_ = State::Ground;
  step(byte, out);
}

void InputTokenizer::step(uint8_t byte, InputTokens& out) {
  const Transition transition = Transitions[static_cast<size_t>(state_)][byte];
  const State from = state_;
  state_ = transition.next;
  switch (transition.action) {
    case Action::Ignore:
      return;
    case Action::Print: {
      InputToken token = tokenOf(InputToken::Kind::Character);
      token.codePoint = byte;
      out.add(token);
      return;
    }
    case Action::Execute:
      out.add(tokenOf(InputToken::Kind::Control, byte));
      return;
    case Action::BeginUtf8:
      utf8_.reset();
      if (utf8_.feed(byte) != utf8::Decoder::Status::Incomplete) {
        state_ = State::Ground;  // a byte that begins no character
      }
      return;
    case Action::ContinueUtf8:
      switch (utf8_.feed(byte)) {
        case utf8::Decoder::Status::Incomplete:
          return;
        case utf8::Decoder::Status::Complete: {
          state_ = State::Ground;
          if (isC1Introducer(utf8_.codePoint())) {
            step(static_cast<uint8_t>(utf8_.codePoint()), out);  // as if it came raw
            return;
          }
          InputToken token = tokenOf(InputToken::Kind::Character);
          token.codePoint = utf8_.codePoint();
          out.add(token);
          return;
        }
        case utf8::Decoder::Status::Malformed:
          state_ = State::Ground;
          return;
        case utf8::Decoder::Status::Interrupted:
          ground(byte, out);  // the byte is a key of its own; the broken character is dropped
          return;
      }
      return;
    case Action::BeginEscape:
      return;
    case Action::EscapeAgain:
      out.add(tokenOf(InputToken::Kind::LoneEscape));
      return;
    case Action::EscapeDispatch:
      out.add(tokenOf(InputToken::Kind::EscapeSequence, byte));
      return;
    case Action::EscapeThenGround:
      out.add(tokenOf(InputToken::Kind::LoneEscape));
      ground(byte, out);
      return;
    case Action::BeginCsi:
      begin(InputToken::Kind::Csi);
      return;
    case Action::BeginSs3:
      begin(InputToken::Kind::Ss3);
      return;
    case Action::BeginString:
      begin(InputToken::Kind::ControlString);
      current_.introducer = static_cast<char>(byte >= C1First ? byte - C1Offset : byte);
      return;
    case Action::Collect:
      collect(byte);
      return;
    case Action::Intermediate:
      if (byte == RxvtShiftFinal && from == State::CsiParam && !current_.body().empty() &&
          isPlainNumbers(current_.body())) {
        state_ = State::Ground;
        out.add(current_);
        out.items[out.count - 1].finalByte = byte;
        return;
      }
      current_.hasIntermediate = true;
      collect(byte);
      return;
    case Action::CsiDispatch:
      finishCsi(byte, out);
      return;
    case Action::Ss3Dispatch:
      current_.finalByte = byte;
      out.add(current_);
      return;
    case Action::Put:
      collect(byte);
      return;
    case Action::EndString:
    case Action::EndStringAtEscape:
      finishString(out);
      return;
    case Action::Reground:
      ground(byte, out);
      return;
    case Action::RawByte:
      current_.finalByte = byte;
      if (--rawBytesLeft_ == 0) {
        state_ = State::Ground;
        out.add(current_);
      }
      return;
  }
}

void InputTokenizer::finishCsi(uint8_t finalByte, InputTokens& out) {
  current_.finalByte = finalByte;
  if (current_.bodyLength == 0 && !current_.hasIntermediate) {
    if (finalByte == LinuxFunctionIntroducer) {
      current_.kind = InputToken::Kind::LinuxFunction;
      state_ = State::RawBytes;
      rawBytesLeft_ = 1;
      return;
    }
    if (finalByte == X10MouseFinal) {
      current_.kind = InputToken::Kind::MouseReport;
      state_ = State::RawBytes;
      rawBytesLeft_ = X10MouseBytes;
      return;
    }
  }
  out.add(current_);
}

void InputTokenizer::finishString(InputTokens& out) {
  // A C1 ST sent as UTF-8 (C2 9C) leaves its first byte in the text.
  if (current_.bodyLength > 0 && static_cast<uint8_t>(current_.bodyBytes[current_.bodyLength - 1]) == 0xC2) {
    --current_.bodyLength;
  }
  out.add(current_);
}

}  // namespace terminal
