// SPDX-License-Identifier: GPL-2.0-or-later
// The text page viewer: loads "Quorbel.dat" once and pages it, 23 lines at a time, with
// Up, Down, PgUp and PgDn until Esc.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/termination/termination.h"

namespace quorbel {

inline constexpr char TextFileName[] = "Quorbel.dat";
inline constexpr uint16_t MaxTextLines = 200;
inline constexpr uint8_t MaxLineLength = 80;
inline constexpr uint16_t PageRows = 23;

struct TextLine {
  uint8_t length;
  std::array<char, MaxLineLength> characters;
};

struct ViewerText {
  std::array<TextLine, MaxTextLines> lines;  // line n is lines[n - 1]
  uint16_t lineCount;

  TextLine& line(uint16_t number) { return lines[static_cast<size_t>(number - 1)]; }
  const TextLine& line(uint16_t number) const { return lines[static_cast<size_t>(number - 1)]; }
};

struct ViewerState {
  ViewerText viewerText;
  uint16_t topLine;
  uint16_t previousTopLine;
  bool redrawPending;
  bool viewerDone;
  uint8_t lastKey;
};
extern ViewerState viewerState;

// Each test that can end the program has a location of its own in the failure report.
namespace viewer_location {
inline constexpr FailureLocation Open{0x0001, 0x0047};
inline constexpr FailureLocation EndTest{0x0001, 0x0089};
inline constexpr FailureLocation LineRead{0x0001, 0x00B2};
inline constexpr FailureLocation Close{0x0001, 0x00E6};
inline constexpr FailureLocation PageRow{0x0001, 0x0131};
}  // namespace viewer_location

void loadViewerText();
void drawPage();
void runTextViewer();

}  // namespace quorbel
