// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/terminal/x11_colour.h"

#include <array>
#include <charconv>

namespace terminal {

namespace {

// One channel: 1 to 4 hex digits, scaled to 16 bits as XParseColor does.
std::optional<uint16_t> parseChannel(std::string_view digits) {
  // No digits would make `largest` zero and the division below undefined; more than four would not
  // fit the 16-bit result.
  if (digits.empty() || digits.size() > 4) {
    return std::nullopt;
  }
  unsigned value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  // from_chars stops without an error at the first character that is no hex digit: "4g" yields 4,
  // and only `end` shows that something was left.
  if (error != std::errc{} || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  const unsigned largest = (1u << (4 * digits.size())) - 1;
  // Adding half the divisor rounds to nearest: "8" gives (8 * 65535 + 7) / 15 = 34952, which is
  // 8888. Four digits come out unchanged, and their largest sum still fits 32 bits.
  return static_cast<uint16_t>((value * 0xFFFFu + largest / 2) / largest);
}

// Rounded to nearest in the same way: 4e4d becomes 4e.
uint8_t narrow(uint16_t channel) { return static_cast<uint8_t>((channel * 0xFFu + 0x7FFFu) / 0xFFFFu); }

}  // namespace

std::optional<Rgb16> parseRgbSpecification(std::string_view text) {
  constexpr std::string_view Prefix = "rgb:";
  if (!text.starts_with(Prefix)) {
    return std::nullopt;
  }
  text.remove_prefix(Prefix.size());
  std::array<uint16_t, 3> channels{};
  for (size_t i = 0; i < channels.size(); ++i) {
    // The last channel takes all that is left, so a fourth part, as in rgb:1/2/3/4, reaches
    // parseChannel as "3/4" and is refused.
    const size_t end = i + 1 < channels.size() ? text.find('/') : text.size();
    if (end == std::string_view::npos) {
      return std::nullopt;
    }
    const auto channel = parseChannel(text.substr(0, end));
    if (!channel) {
      return std::nullopt;
    }
    channels[i] = *channel;
    text.remove_prefix(end == text.size() ? end : end + 1);
  }
  return Rgb16{channels[0], channels[1], channels[2]};
}

void appendRgbSpecification(const Rgb16& colour, std::string& out) {
  constexpr std::string_view Digits = "0123456789abcdef";
  out += "rgb:";
  for (const uint16_t channel : {colour.red, colour.green, colour.blue}) {
    for (int shift = 12; shift >= 0; shift -= 4) {
      out.push_back(Digits[(channel >> shift) & 0xF]);
    }
    out.push_back('/');
  }
  // The loop leaves a slash after blue too.
  out.pop_back();
}

platform::Rgb8 eightBits(const Rgb16& colour) {
  return {narrow(colour.red), narrow(colour.green), narrow(colour.blue)};
}

}  // namespace terminal
