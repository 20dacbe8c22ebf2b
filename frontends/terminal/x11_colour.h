// SPDX-License-Identifier: GPL-2.0-or-later
// Colours as terminals write them in their answers: X11 colour specifications,
// rgb:R/G/B with 1 to 4 hex digits a channel (XParseColor(3)), kept at 16 bits a channel
// so that a palette is given back exactly as it was answered (VTE answers 4e4d, not 4e4e).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/emulated/frame.h"

namespace terminal {

struct Rgb16 {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
  friend bool operator==(const Rgb16&, const Rgb16&) = default;
};

// "rgb:R/G/B", each channel scaled from its digits to 16 bits; nothing for any other form.
std::optional<Rgb16> parseRgbSpecification(std::string_view text);
// "rgb:RRRR/GGGG/BBBB".
void appendRgbSpecification(const Rgb16& colour, std::string& out);
// The nearest 8-bit colour, and the 16-bit one an 8-bit colour stands for (cd is cdcd).
platform::Rgb8 eightBits(const Rgb16& colour);
constexpr Rgb16 sixteenBits(const platform::Rgb8& colour) {
  return {static_cast<uint16_t>(colour.red * 257), static_cast<uint16_t>(colour.green * 257),
          static_cast<uint16_t>(colour.blue * 257)};
}

}  // namespace terminal
