// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/common/printable.h"

#include <cstdint>
#include <cstdio>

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

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<uint8_t>(text[i]);
    // Past the end the lookahead is 0, outside 80h to 9Fh, so a C2h in last place is copied as it
    // is.
    const auto next = i + 1 < text.size() ? static_cast<uint8_t>(text[i + 1]) : uint8_t{0};
    if (byte < 0x20 || byte == 0x7F) {
      appendEscaped(out, byte);
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      // U+0080 to U+009F, the C1 controls (CSI among them), as UTF-8.
      appendEscaped(out, byte);
      appendEscaped(out, next);
      ++i;
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

}  // namespace frontend
