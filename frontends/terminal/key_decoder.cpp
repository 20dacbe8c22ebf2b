#include "frontends/terminal/key_decoder.h"

#include "frontends/cp437/cp437.h"
#include "platform/text_mode.h"

namespace terminal {

namespace {

using platform::EnterCode;
using platform::EscCode;
namespace scan = platform::scan;

constexpr uint8_t Esc = platform::control::Escape;
constexpr uint8_t CtrlC = 0x03;
constexpr uint8_t CtrlZ = 0x1A;
constexpr uint8_t Backspace = platform::control::Backspace;
constexpr uint8_t CarriageReturn = platform::control::CarriageReturn;
constexpr uint8_t LineFeed = platform::control::LineFeed;
// What most terminals send for the Backspace key.
constexpr uint8_t Delete = 0x7F;

bool isFinalByte(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool isParameterByte(uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool isIntermediateByte(uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }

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

}  // namespace

InputEvents KeyDecoder::feed(uint8_t byte) {
  InputEvents events;
  switch (state_) {
    case State::Ground:
      ground(byte, events);
      break;
    case State::Escape:
      escape(byte, events);
      break;
    case State::Csi:
      csi(byte, events);
      break;
    case State::LinuxFunction:
      state_ = State::Ground;
      if (byte >= 'A' && byte <= 'E') {
        addExtended(events, scan::F1 + (byte - 'A'));
      }
      break;
    case State::Ss3:
      ss3(byte, events);
      break;
    case State::ControlString:
      if (byte == platform::control::Bell) {
        state_ = State::Ground;
      } else if (byte == Esc) {
        state_ = State::ControlStringEscape;
      }
      break;
    case State::ControlStringEscape:
      // ESC backslash ends the string; an ESC followed by anything else begins a new sequence.
      if (byte == '\\') {
        state_ = State::Ground;
      } else {
        state_ = State::Escape;
        escape(byte, events);
      }
      break;
    case State::MouseReport:
      if (--rawBytesLeft_ == 0) {
        state_ = State::Ground;
      }
      break;
    case State::Utf8:
      utf8(byte, events);
      break;
  }
  return events;
}

InputEvents KeyDecoder::expire() {
  InputEvents events;
  if (state_ == State::Escape) {
    events.add(InputEvent::character(EscCode));
  }
  state_ = State::Ground;
  return events;
}

int KeyDecoder::pendingTimeoutMs() const {
  switch (state_) {
    case State::Ground:
      return -1;
    case State::Escape:
      return LoneEscapeMs;
    default:
      return UnfinishedSequenceMs;
  }
}

void KeyDecoder::startSequence(State state) {
  state_ = state;
  parameterLength_ = 0;
  sequenceMalformed_ = false;
}

void KeyDecoder::ground(uint8_t byte, InputEvents& events) {
  const bool afterCarriageReturn = lastWasCarriageReturn_;
  lastWasCarriageReturn_ = byte == CarriageReturn;
  switch (byte) {
    case Esc:
      state_ = State::Escape;
      return;
    case CtrlC:
      events.add(InputEvent::breakKey());
      return;
    case CtrlZ:
      events.add(InputEvent::suspend());
      return;
    case CarriageReturn:
      events.add(InputEvent::character(EnterCode));
      return;
    case LineFeed:
      // A terminal in newline mode sends CR LF for one Enter.
      if (!afterCarriageReturn) {
        events.add(InputEvent::character(EnterCode));
      }
      return;
    case Delete:
      events.add(InputEvent::character(Backspace));
      return;
    case 0x00:
      // Ctrl-@ (Ctrl-Space) comes from the BIOS as an extended code, never as a bare 0.
      events.add(InputEvent::extended(scan::CtrlAt));
      return;
    default:
      break;
  }
  if (byte < 0x80) {
    events.add(InputEvent::character(byte));
    return;
  }
  // A UTF-8 lead byte; anything else is dropped.
  utf8_.reset();
  if (utf8_.feed(byte) == utf8::Decoder::Status::Incomplete) {
    state_ = State::Utf8;
  }
}

void KeyDecoder::utf8(uint8_t byte, InputEvents& events) {
  switch (utf8_.feed(byte)) {
    case utf8::Decoder::Status::Incomplete:
      return;
    case utf8::Decoder::Status::Complete:
      state_ = State::Ground;
      if (const auto code = cp437::upperByteFor(utf8_.codePoint())) {
        events.add(InputEvent::character(*code));
      }
      return;
    case utf8::Decoder::Status::Malformed:
      state_ = State::Ground;
      return;
    case utf8::Decoder::Status::Interrupted:
      // The byte is a key of its own (or begins one); a broken character is dropped.
      state_ = State::Ground;
      ground(byte, events);
      return;
  }
}

void KeyDecoder::escape(uint8_t byte, InputEvents& events) {
  switch (byte) {
    case '[':
      startSequence(State::Csi);
      return;
    case 'O':
      startSequence(State::Ss3);
      return;
    case ']':
    case 'P':
    case 'X':
    case '^':
    case '_':
      state_ = State::ControlString;
      return;
    case Esc:
      // The first ESC stood alone; the second may begin a sequence.
      events.add(InputEvent::character(EscCode));
      return;
    default:
      // Esc, then an ordinary byte: both are keys (this is also how Alt-x arrives).
      events.add(InputEvent::character(EscCode));
      state_ = State::Ground;
      ground(byte, events);
      return;
  }
}

void KeyDecoder::csi(uint8_t byte, InputEvents& events) {
  if (byte == '[' && parameterLength_ == 0 && !sequenceMalformed_) {
    state_ = State::LinuxFunction;
    return;
  }
  if (isParameterByte(byte)) {
    if (parameterLength_ < parameters_.size()) {
      parameters_[parameterLength_++] = byte;
    } else {
      sequenceMalformed_ = true;
    }
    return;
  }
  // rxvt ends its Shift-modified keys in '$', which elsewhere is an intermediate byte.
  if (byte == '$' && !sequenceMalformed_ && parameterLength_ > 0 && parametersArePlain()) {
    finishCsi('~', events);
    return;
  }
  if (isIntermediateByte(byte)) {
    sequenceMalformed_ = true;
    return;
  }
  if (isFinalByte(byte)) {
    finishCsi(byte, events);
    return;
  }
  // A control byte or a byte of 80h and above cannot be part of a sequence: drop what was
  // gathered and take the byte on its own, so that Ctrl-C always gets through.
  state_ = State::Ground;
  if (byte == Esc) {
    state_ = State::Escape;
    return;
  }
  ground(byte, events);
}

void KeyDecoder::ss3(uint8_t byte, InputEvents& events) {
  if (isParameterByte(byte)) {
    return;  // a modifier some terminals put between ESC O and the key
  }
  state_ = State::Ground;
  if (byte == 'M') {
    events.add(InputEvent::character(EnterCode));  // keypad Enter in application mode
    return;
  }
  if (byte >= 'j' && byte <= 'y') {
    events.add(InputEvent::character(static_cast<uint8_t>('*' + (byte - 'j'))));  // keypad * + , - . / 0-9
    return;
  }
  if (byte == 'X') {
    events.add(InputEvent::character('='));
    return;
  }
  if (isFinalByte(byte)) {
    addExtended(events, letterKeyScan(byte));
    return;
  }
  if (byte == Esc) {
    state_ = State::Escape;
    return;
  }
  ground(byte, events);
}

bool KeyDecoder::parametersArePlain() const {
  for (size_t i = 0; i < parameterLength_; ++i) {
    const uint8_t byte = parameters_[i];
    if (!(byte >= '0' && byte <= '9') && byte != ';') {
      return false;
    }
  }
  return true;
}

uint32_t KeyDecoder::firstParameter() const {
  uint32_t number = 0;
  for (size_t i = 0; i < parameterLength_ && parameters_[i] != ';'; ++i) {
    if (number < 100'000) {  // large enough for every key number, small enough never to wrap
      number = number * 10 + static_cast<uint32_t>(parameters_[i] - '0');
    }
  }
  return number;
}

void KeyDecoder::finishCsi(uint8_t finalByte, InputEvents& events) {
  state_ = State::Ground;
  if (finalByte == 'M' && parameterLength_ == 0 && !sequenceMalformed_) {
    state_ = State::MouseReport;  // X10 mouse report: three raw bytes follow
    rawBytesLeft_ = 3;
    return;
  }
  if (sequenceMalformed_ || !parametersArePlain()) {
    return;  // private sequences: SGR mouse reports, replies to queries
  }
  switch (finalByte) {
    case '~':
    case '^':  // rxvt: Ctrl-modified
    case '@':  // rxvt: Ctrl-Shift-modified
      addExtended(events, tildeKeyScan(firstParameter()));
      return;
    case 'Z':
      addExtended(events, scan::ShiftTab);
      return;
    default:
      // A key ending in a letter carries no number but 1 before its modifier; anything
      // else (a cursor position report such as CSI 12;40R) is no key.
      if (firstParameter() <= 1) {
        addExtended(events, letterKeyScan(finalByte));
      }
      return;
  }
}

}  // namespace terminal
