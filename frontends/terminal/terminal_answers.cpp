// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/terminal/terminal_answers.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace terminal {

namespace {

// Sorts tokens already split from the terminal's input into answers to start-up queries and
// everything else. recordAnswer picks a parser by the token's kind and its introducer or final
// byte, and the result lands in the caller's QueryAnswers. Answers may come in any order, and a
// later one of the same sort replaces the earlier. A false return means nothing was recorded.
constexpr unsigned SynchronizedOutputMode = 2026;
constexpr unsigned CursorVisibleMode = 25;

// The whole text must be a number: "12x", an empty string and a value too large for unsigned all
// give nullopt.
std::optional<unsigned> parseNumber(std::string_view text, int base = 10) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return value;
}

// OSC 4 ; slot ; rgb:... (several pairs may share one answer).
bool recordPalette(std::string_view body, QueryAnswers& answers) {
  if (!body.starts_with("4;")) {
    return false;
  }
  body.remove_prefix(2);
  bool any = false;
  while (!body.empty()) {
    const size_t slotEnd = body.find(';');
    if (slotEnd == std::string_view::npos) {
      break;
    }
    // For the last pair this is npos; the length computed from it is then huge, and substr clamps
    // it to the end of the body.
    const size_t colourEnd = body.find(';', slotEnd + 1);
    const std::string_view colourText = body.substr(slotEnd + 1, colourEnd - slotEnd - 1);
    const auto slot = parseNumber(body.substr(0, slotEnd));
    const auto colour = parseRgbSpecification(colourText);
    // A bad pair is skipped without dropping its neighbours: slot 20 is out of range, but a valid
    // slot 2 after it is still recorded.
    if (slot && *slot < QueryAnswers::Slots && colour) {
      answers.slots[*slot] = colour;
      any = true;
    }
    if (colourEnd == std::string_view::npos) {
      break;
    }
    body.remove_prefix(colourEnd + 1);
  }
  return any;
}

// CSI row ; column R, on a row below the first.
bool recordCursorReport(std::string_view body, QueryAnswers& answers) {
  const size_t separator = body.find(';');
  if (separator == std::string_view::npos) {
    return false;
  }
  const auto row = parseNumber(body.substr(0, separator));
  const auto column = parseNumber(body.substr(separator + 1));
  constexpr unsigned Largest = 0xFFFF;
  // The upper bound keeps the casts below from wrapping: row 65537 would be stored as 1.
  if (!row || !column || *row < 2 || *row > Largest || *column > Largest) {
    return false;
  }
  answers.cursorReportRow = static_cast<uint16_t>(*row);
  answers.cursorReportColumn = static_cast<uint16_t>(*column);
  return true;
}

ModeSupport modeSupport(unsigned value) {
  switch (value) {
    case 0:
      return ModeSupport::NotRecognised;
    case 1:
      return ModeSupport::Set;
    case 2:
      return ModeSupport::Reset;
    case 3:
      return ModeSupport::PermanentlySet;
    case 4:
      return ModeSupport::PermanentlyReset;
    // Values above 4 count as not recognised, so NotAnswered keeps meaning that no reply came.
    default:
      return ModeSupport::NotRecognised;
  }
}

}  // namespace

void AnswerText::assign(std::string_view text) {
  // Longer text is cut to 64 bytes, which also keeps the length within uint8_t.
  length = static_cast<uint8_t>(std::min(text.size(), Capacity));
  std::copy_n(text.data(), length, bytes.data());
}

bool recordAnswer(const InputToken& token, QueryAnswers& answers) {
  const std::string_view body = token.body();
  switch (token.kind) {
    case InputToken::Kind::ControlString:
      if (token.introducer == ']') {
        // A cut answer's last colour may be cut too.
        return recordPalette(token.truncated ? body.substr(0, body.rfind(';')) : body, answers);
      }
      if (token.introducer == 'P' && body.starts_with(">|")) {
        answers.version.assign(body.substr(2));
        return true;
      }
      return false;
    case InputToken::Kind::Csi:
      if (token.finalByte == 'c' && body.starts_with("?")) {
        // Counted as well as stored, since the text alone cannot tell a second identical answer
        // from the first.
        ++answers.deviceAttributesAnswers;
        answers.deviceAttributes.assign(body);
        return true;
      }
      if (token.finalByte == 'c' && body.starts_with(">")) {
        answers.secondaryAttributes.assign(body);
        return true;
      }
      if (token.finalByte == 'R' && !token.truncated && !token.hasIntermediate && recordCursorReport(body, answers)) {
        return true;
      }
      // The leading "?" proves the body is not empty, so back() is valid; with "$" at the end it
      // has at least two bytes, and size() - 2 cannot wrap.
      if (token.finalByte == 'y' && body.starts_with("?") && body.back() == '$') {
        // ? mode ; value $
        const std::string_view numbers = body.substr(1, body.size() - 2);
        const size_t separator = numbers.find(';');
        const auto mode = parseNumber(numbers.substr(0, separator));
        // Without this test, npos + 1 would wrap to 0 and "?2026$" would read its mode again as
        // the value.
        const auto value =
            separator == std::string_view::npos ? std::nullopt : parseNumber(numbers.substr(separator + 1));
        if (mode && value && *mode == SynchronizedOutputMode) {
          answers.synchronizedOutput = modeSupport(*value);
        }
        if (mode && value && *mode == CursorVisibleMode) {
          answers.cursorVisible = modeSupport(*value);
        }
        // A reply about another mode, or one that does not parse, is still an answer, though
        // nothing is stored.
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace terminal
