// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/terminal/key_decoder.h"

#include <string_view>

#include "charsets/cp437.h"
#include "platform/text_mode.h"

namespace terminal {

namespace {

using platform::EnterCode;
using platform::EscCode;
namespace scan = platform::scan;

constexpr uint8_t CtrlC = 0x03;
constexpr uint8_t CtrlZ = 0x1A;
constexpr uint8_t Backspace = platform::control::Backspace;
constexpr uint8_t CarriageReturn = platform::control::CarriageReturn;
constexpr uint8_t LineFeed = platform::control::LineFeed;
// What most terminals send for the Backspace key.
constexpr uint8_t Delete = 0x7F;

// Keys that end in a letter, after CSI or SS3 alike (rxvt's a-d are its modified arrows).
int letterKeyScan(uint8_t finalByte) {
  switch (finalByte) {
    case 'A':
    case 'a':
      return scan::Up;
    case 'B':
    case 'b':
      return scan::Down;
    case 'C':
    case 'c':
      return scan::Right;
    case 'D':
    case 'd':
      return scan::Left;
    case 'H':
      return scan::Home;
    case 'F':
      return scan::End;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return scan::F1 + (finalByte - 'P');
    default:
      return -1;
  }
}

// The "CSI n ~" keys of the VT220 family.
int tildeKeyScan(uint32_t number) {
  switch (number) {
    case 1:
    case 7:
      return scan::Home;
    case 2:
      return scan::Ins;
    case 3:
      return scan::Del;
    case 4:
    case 8:
      return scan::End;
    case 5:
      return scan::PgUp;
    case 6:
      return scan::PgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return scan::F1 + static_cast<int>(number - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return scan::F1 + 5 + static_cast<int>(number - 17);
    case 23:
      return scan::F11;
    case 24:
      return scan::F12;
    default:
      return -1;
  }
}

void addExtended(InputEvents& events, int scanCode) {
  if (scanCode >= 0) {
    events.add(InputEvent::extended(static_cast<uint8_t>(scanCode)));
  }
}

uint32_t firstNumber(std::string_view body) {
  uint32_t number = 0;
  for (size_t i = 0; i < body.size() && body[i] != ';'; ++i) {
    if (number < 100'000) {  // large enough for every key number, small enough never to wrap
      number = number * 10 + static_cast<uint32_t>(body[i] - '0');
    }
  }
  return number;
}

void addCsiKey(const InputToken& token, InputEvents& events) {
  if (token.truncated || token.hasIntermediate || !isPlainNumbers(token.body())) {
    return;  // private sequences: SGR mouse reports, focus and paste marks, answers
  }
  const uint32_t number = firstNumber(token.body());
  switch (token.finalByte) {
    case '~':
    case '^':  // rxvt: Ctrl-modified
    case '@':  // rxvt: Ctrl-Shift-modified
    case '$':  // rxvt: Shift-modified
      addExtended(events, tildeKeyScan(number));
      return;
    case 'Z':
      addExtended(events, scan::ShiftTab);
      return;
    default:
      // A key ending in a letter carries no number but 1 before its modifier; anything
      // else (a cursor position report such as CSI 12;40R) is no key.
      if (number <= 1) {
        addExtended(events, letterKeyScan(token.finalByte));
      }
      return;
  }
}

// DA1's query: CSI c or CSI 0 c (ECMA-48, 8.3.24).
bool isDeviceAttributesQuery(const InputToken& token) {
  return token.kind == InputToken::Kind::Csi && token.finalByte == 'c' && !token.hasIntermediate &&
         (token.body().empty() || token.body() == "0");
}

// Control strings and private or unusual CSIs: no key is ever made of them.
bool neverAKey(const InputToken& token) {
  return token.kind == InputToken::Kind::ControlString ||
         (token.kind == InputToken::Kind::Csi && (token.hasIntermediate || !isPlainNumbers(token.body())));
}

bool sameToken(const InputToken& a, const InputToken& b) {
  return a.kind == b.kind && a.codePoint == b.codePoint && a.finalByte == b.finalByte && a.introducer == b.introducer &&
         a.truncated == b.truncated && a.hasIntermediate == b.hasIntermediate && a.body() == b.body();
}

void addSs3Key(uint8_t finalByte, InputEvents& events) {
  if (finalByte == 'M') {
    events.add(InputEvent::character(EnterCode));  // keypad Enter in application mode
  } else if (finalByte >= 'j' && finalByte <= 'y') {
    events.add(InputEvent::character(static_cast<uint8_t>('*' + (finalByte - 'j'))));  // keypad * + , - . / 0-9
  } else if (finalByte == 'X') {
    events.add(InputEvent::character('='));
  } else {
    addExtended(events, letterKeyScan(finalByte));
  }
}

}  // namespace

InputEvents KeyDecoder::feed(uint8_t byte) {
  InputEvents events;
  take(tokenizer_.feed(byte), events);
  return events;
}

InputEvents KeyDecoder::expire() {
  InputEvents events;
  take(tokenizer_.expire(), events);
  return events;
}

void KeyDecoder::queriesSent(std::string_view bytes) {
  InputTokenizer written;
  bool first = true;
  const auto keep = [this, &first](const InputTokens& tokens) {
    for (const InputToken& token : tokens) {
      echoes_.push_back({token, first});
      first = false;
      if (isDeviceAttributesQuery(token)) {
        ++deviceAttributesQueries_;
      }
    }
  };
  for (const char byte : bytes) {
    keep(written.feed(static_cast<uint8_t>(byte)));
  }
  keep(written.expire());
  if (nextEcho_ < echoes_.size() && echoes_[nextEcho_].beginsWrite) {
    echoBegun_ = false;
  }
}

bool KeyDecoder::takeEcho(const InputToken& token) {
  if (nextEcho_ == echoes_.size()) {
    return false;
  }
  const InputToken& expected = echoes_[nextEcho_].token;
  if (!sameToken(token, expected) || !(echoBegun_ || neverAKey(expected))) {
    return false;
  }
  ++nextEcho_;
  echoBegun_ = nextEcho_ == echoes_.size() || !echoes_[nextEcho_].beginsWrite;
  return true;
}

void KeyDecoder::take(const InputTokens& tokens, InputEvents& events) {
  for (const InputToken& token : tokens) {
    take(token, events);
  }
}

void KeyDecoder::take(const InputToken& token, InputEvents& events) {
  if (takeEcho(token)) {
    return;
  }
  const bool afterCarriageReturn = lastWasCarriageReturn_;
  lastWasCarriageReturn_ = token.kind == InputToken::Kind::Control && token.finalByte == CarriageReturn;
  switch (token.kind) {
    case InputToken::Kind::Character:
      character(token.codePoint, events);
      return;
    case InputToken::Kind::Control:
      // A terminal in newline mode sends CR LF for one Enter.
      if (!(token.finalByte == LineFeed && afterCarriageReturn)) {
        control(token.finalByte, events);
      }
      return;
    case InputToken::Kind::LoneEscape:
      events.add(InputEvent::character(EscCode));
      return;
    case InputToken::Kind::EscapeSequence:
      // Esc, then an ordinary byte: both are keys (this is also how Alt-x arrives).
      events.add(InputEvent::character(EscCode));
      character(token.finalByte, events);
      return;
    case InputToken::Kind::Csi:
      if (!recordAnswer(token, answers_)) {
        addCsiKey(token, events);
      }
      return;
    case InputToken::Kind::Ss3:
      addSs3Key(token.finalByte, events);
      return;
    case InputToken::Kind::ControlString:
      (void)recordAnswer(token, answers_);  // never a key, an answer or not
      return;
    case InputToken::Kind::LinuxFunction:
      if (token.finalByte >= 'A' && token.finalByte <= 'E') {
        addExtended(events, scan::F1 + (token.finalByte - 'A'));
      }
      return;
    case InputToken::Kind::MouseReport:
      return;
  }
}

void KeyDecoder::character(uint32_t codePoint, InputEvents& events) {
  if (codePoint == Delete) {
    events.add(InputEvent::character(Backspace));
  } else if (codePoint < 0x80) {
    events.add(InputEvent::character(static_cast<uint8_t>(codePoint)));
  } else if (const auto code = cp437::upperByteFor(codePoint)) {
    events.add(InputEvent::character(*code));
  }
}

void KeyDecoder::control(uint8_t byte, InputEvents& events) {
  switch (byte) {
    case CtrlC:
      events.add(InputEvent::breakKey());
      return;
    case CtrlZ:
      events.add(InputEvent::suspend());
      return;
    case CarriageReturn:
    case LineFeed:
      events.add(InputEvent::character(EnterCode));
      return;
    case 0x00:
      // Ctrl-@ (Ctrl-Space) comes from the BIOS as an extended code, never as a bare 0.
      events.add(InputEvent::extended(scan::CtrlAt));
      return;
    default:
      events.add(InputEvent::character(byte));
      return;
  }
}

}  // namespace terminal
