// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/common/printable.h"

#include <cstdint>
#include <cstdio>

#include "charsets/utf8.h"

namespace frontend {

namespace {

// Walks the text once with one byte of lookahead and appends each byte unchanged or as four
// characters, so 1Bh becomes "\x1B".
void appendEscaped(std::string& out, uint8_t byte) {
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
  out += escaped;
}

}  // namespace

std::string printable(std::string_view text, TerminalText terminal) {
  std::string out;
  out.reserve(text.size());
  const auto byteAt = [&text](size_t at) { return static_cast<uint8_t>(text[at]); };
  size_t start = 0;
  while (start < text.size()) {
    // The well-formed character that begins here, if one does.
    utf8::Decoder decoder;
    size_t end = start;
    bool complete = false;
    while (end < text.size() && !complete) {
      const utf8::Decoder::Status status = decoder.feed(byteAt(end++));
      complete = status == utf8::Decoder::Status::Complete;
      if (!complete && status != utf8::Decoder::Status::Incomplete) {
        break;
      }
    }
    if (!complete) {
      // Not UTF-8: a terminal may take the byte alone as a C1 control (9Bh is CSI), so it
      // is escaped, and what follows is read again from the next byte.
      appendEscaped(out, byteAt(start++));
      continue;
    }
    const char32_t character = decoder.codePoint();
    // C0 controls, DEL, and U+0080 to U+009F, the C1 controls (CSI among them), as UTF-8;
    // to a terminal of bytes, everything past ASCII.
    const bool control = character < 0x20 || (character >= 0x7F && character <= 0x9F) ||
                         (terminal == TerminalText::Bytes && character >= 0x80);
    for (size_t at = start; at < end; ++at) {
      if (control) {
        appendEscaped(out, byteAt(at));
      } else {
        out += text[at];
      }
    }
    start = end;
  }
  return out;
}

}  // namespace frontend
