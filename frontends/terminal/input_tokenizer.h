// SPDX-License-Identifier: GPL-2.0-or-later
// Splits what a terminal sends to its host into tokens: characters, control bytes, and
// whole escape sequences (CSI, SS3, ESC x, and the control strings OSC, DCS, SOS, PM and
// APC). Keys and the terminal's answers to queries come through the same bytes, so both
// are read by this one tokenizer; what a token means is its readers' business
// (key_decoder.h for keys, terminal_answers.h for answers).
//
// Driven by a table of states and byte classes after P. Williams' parser for DEC's
// ANSI-compatible terminals (https://vt100.net/emu/dec_ansi_parser), read for the input
// side, which differs from the screen side in these ways:
// - Bytes 80h-FFh in the ground state are UTF-8, not C1 controls or GR characters, except
//   the C1 introducers of sequences (CSI, SS3, OSC, DCS, SOS, PM, APC), which begin no
//   UTF-8 character: they begin their sequence raw and encoded in UTF-8 alike. C1 ST ends
//   a control string in both forms too.
// - ESC ends a control string and begins an escape, as in DEC's parser; an ESC that does
//   so is a terminator. An ESC from the ground state is a key candidate: ESC ESC is a
//   lone Esc and a new escape, ESC then a control byte, a space or an intermediate is Esc
//   and that byte, and only the timeout tells a lone Esc from a sequence's start.
// - BEL ends every control string (xterm's OSC answers and st's end in BEL), and so do
//   ST (ESC \) and C1 ST (9Ch); rxvt-unicode ends its OSC 4 answer with a lone ESC.
// - ESC O is SS3 and takes the next final byte as a key (after optional parameter bytes).
// - CSI with plain numbers ended by '$' is complete (rxvt's Shift-modified keys); CSI [
//   takes one more byte (the Linux console's F1-F5); CSI M without parameters takes
//   three raw bytes (an X10 mouse report).
// Pure: no clock and no I/O; expire() is called once pendingTimeoutMs() passed without
// a byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "charsets/utf8.h"

namespace terminal {

struct InputToken {
  enum class Kind : uint8_t {
    Character,       // a printable character: `codePoint` (ASCII, DEL or decoded UTF-8)
    Control,         // a C0 control byte: `finalByte`
    LoneEscape,      // ESC that begins nothing: the Esc key
    EscapeSequence,  // ESC and one byte: `finalByte` (Alt and a key)
    Csi,             // CSI, its parameter bytes (with any private marker) and `finalByte`
    Ss3,             // ESC O and `finalByte`
    ControlString,   // OSC, DCS, SOS, PM or APC: `introducer` (']', 'P', 'X', '^', '_')
    LinuxFunction,   // ESC [ [ and `finalByte`
    MouseReport,     // ESC [ M and three raw bytes
  };
  // The longest body kept; a longer sequence is still swallowed whole but marked `truncated`.
  static constexpr size_t MaxBody = 96;

  Kind kind = Kind::Character;
  uint32_t codePoint = 0;
  uint8_t finalByte = 0;
  char introducer = 0;
  // The CSI's parameter and intermediate bytes (for rxvt's '$' key the '$' is final), or
  // the control string's text without introducer and terminator.
  std::array<char, MaxBody> bodyBytes{};
  uint8_t bodyLength = 0;
  bool truncated = false;
  // CSI only: an intermediate byte came before the final one.
  bool hasIntermediate = false;

  std::string_view body() const { return {bodyBytes.data(), bodyLength}; }
};

// Whether a CSI's body holds nothing but numbers and ';' (empty included): keys do,
// private reports and answers do not.
constexpr bool isPlainNumbers(std::string_view body) {
  for (const char byte : body) {
    if ((byte < '0' || byte > '9') && byte != ';') {
      return false;
    }
  }
  return true;
}

// What one byte or one expiry yields: at most two tokens (a lone Esc and the byte after it).
struct InputTokens {
  std::array<InputToken, 2> items{};
  uint8_t count = 0;

  void add(const InputToken& token) { items[count++] = token; }
  const InputToken* begin() const { return items.data(); }
  const InputToken* end() const { return items.data() + count; }
};

class InputTokenizer {
 public:
  // An Esc with nothing after it for this long is the Esc key: short enough to feel
  // instant, long enough for a terminal's sequence to arrive in one piece.
  static constexpr int LoneEscapeMs = 30;
  // An unfinished sequence this old is dropped, so that a stray prefix never eats keys.
  static constexpr int UnfinishedSequenceMs = 150;
  // Control strings and private CSIs are never typed: they are answers, which a slow link
  // may split with a pause between the parts. Their rest must not come out as keys.
  static constexpr int UnfinishedAnswerMs = 1000;

  enum class State : uint8_t {
    Ground,
    Escape,        // ESC from the ground: perhaps the Esc key
    StringEscape,  // ESC that ended a control string: ST's first byte, or a new escape
    CsiEntry,
    CsiParam,
    CsiIntermediate,
    CsiIgnore,
    Ss3,
    ControlString,  // OSC, DCS and the others alike: their text up to a terminator
    Utf8,           // inside a multi-byte character
    RawBytes,       // the bytes after CSI [ or CSI M, taken as they come
    Count,
  };

  InputTokens feed(uint8_t byte);
  InputTokens expire();
  // How long after the last byte expire() is due, or -1 when nothing is pending.
  int pendingTimeoutMs() const;
  // Whether all that is pending is an ESC from the ground: the Esc key, or a sequence's
  // start.
  bool holdsLoneEscape() const { return state_ == State::Escape; }

 private:
  void step(uint8_t byte, InputTokens& out);
  void begin(InputToken::Kind kind);
  void collect(uint8_t byte);
  void finishCsi(uint8_t finalByte, InputTokens& out);
  void finishString(InputTokens& out);
  void ground(uint8_t byte, InputTokens& out);

  State state_ = State::Ground;
  InputToken current_;
  uint8_t rawBytesLeft_ = 0;
  utf8::Decoder utf8_;
};

}  // namespace terminal
