// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

namespace quorbel {

inline constexpr char FirstCaption[] = "Quorbel Online Emag....";
inline constexpr char SecondCaption[] = "....Coming Soon...";
inline constexpr uint8_t CaptionRow = 12;

// The whole show, in its fixed order; returns when the information picture stands.
void runShow();

}  // namespace quorbel
