// SPDX-License-Identifier: GPL-2.0-or-later
// The show's designed schedule in microseconds of machine time: its pauses plus 1 µs for
// every palette port access. Key waits take no machine time in headless runs.
#pragma once

#include <cstdint>

namespace testing_support {

inline constexpr uint64_t PortAccessesPerStep = uint64_t{256} * 4;
inline constexpr uint64_t CaptureMicros = uint64_t{256} * 4;
inline constexpr uint64_t FadeOutStepMicros = PortAccessesPerStep + 40'000;
inline constexpr uint64_t FadeOutMicros = 40 * FadeOutStepMicros;
inline constexpr uint64_t FastFadeInMicros = 50 * PortAccessesPerStep;
inline constexpr uint64_t SlowFadeInMicros = 50 * (PortAccessesPerStep + 90'000);
inline constexpr uint64_t CaptionMicros = 500'000;
inline constexpr uint64_t ShowMicros =
    CaptureMicros + 6 * FadeOutMicros + 4 * FastFadeInMicros + 2 * SlowFadeInMicros + 2 * CaptionMicros;

// Moments inside the show, for keys and breaks that arrive while it plays.
inline constexpr uint64_t DuringFirstFadeOut = CaptureMicros + FadeOutMicros / 2;
inline constexpr uint64_t DuringFirstCaption = CaptureMicros + FadeOutMicros + FastFadeInMicros + CaptionMicros / 2;
inline constexpr uint64_t TitleFadeInStart =
    CaptureMicros + 3 * FadeOutMicros + 2 * FastFadeInMicros + 2 * CaptionMicros;
inline constexpr uint64_t DuringTitleFadeIn = TitleFadeInStart + SlowFadeInMicros / 2;

}  // namespace testing_support
