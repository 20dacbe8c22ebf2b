// SPDX-License-Identifier: GPL-2.0-or-later
// Text colours as the default mode-3 palette shows them, in 8 bits per component.
#pragma once

#include "platform/emulated/frame.h"

namespace testing_support {

inline constexpr platform::Rgb8 Black{0, 0, 0};
inline constexpr platform::Rgb8 Blue{0, 0, 170};
inline constexpr platform::Rgb8 Red{170, 0, 0};
inline constexpr platform::Rgb8 Brown{170, 85, 0};
inline constexpr platform::Rgb8 LightGrey{170, 170, 170};
inline constexpr platform::Rgb8 LightRed{255, 85, 85};
inline constexpr platform::Rgb8 Yellow{255, 255, 85};
inline constexpr platform::Rgb8 White{255, 255, 255};

}  // namespace testing_support
