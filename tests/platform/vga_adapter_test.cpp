// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated VGA: default mode-3 palette, the DAC's index and colour-counter behaviour,
// and the attribute controller's map, against the hardware's documented values.
#include "platform/emulated/vga_adapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/frame.h"

namespace {

using platform::DacRegister;
using platform::VgaAdapter;

TEST(VgaAdapter, StartsWithTheMode3PaletteScreenAndCursor) {
  struct Case {
    uint8_t index;
    DacRegister color;
  };
  const Case cases[] = {{0, {0, 0, 0}},     {1, {0, 0, 42}},    {7, {42, 42, 42}}, {20, {42, 21, 0}},
                        {56, {21, 21, 21}}, {63, {63, 63, 63}}, {64, {0, 0, 0}},   {255, {0, 0, 0}}};
  const VgaAdapter adapter;
  for (const Case& c : cases) {
    EXPECT_EQ(adapter.dac()[c.index], c.color) << int{c.index};
  }
  for (uint8_t row = 0; row < 25; ++row) {
    for (uint8_t column = 0; column < 80; ++column) {
      ASSERT_EQ(adapter.character(column, row), ' ');
      ASSERT_EQ(adapter.attribute(column, row), 0x07);
    }
  }
  EXPECT_EQ(adapter.cursorStart(), 0x06);
  EXPECT_EQ(adapter.cursorEnd(), 0x07);
  EXPECT_EQ(adapter.videoMode(), 3);
}

TEST(VgaAdapter, DacWritesAdvanceTheIndexMaskTo6BitsAndRestartOnANewIndex) {
  VgaAdapter adapter;
  adapter.writePort(0x3C8, 10);
  for (const int value : {1, 2, 3, 0xFF, 0x40, 0x7F}) {
    adapter.writePort(0x3C9, static_cast<uint8_t>(value));
  }
  EXPECT_EQ(adapter.dac()[10], (DacRegister{1, 2, 3}));
  EXPECT_EQ(adapter.dac()[11], (DacRegister{63, 0, 63})) << "upper bits are ignored";

  adapter.writePort(0x3C8, 20);
  adapter.writePort(0x3C9, 5);
  adapter.writePort(0x3C8, 20);  // a new index write restarts at red
  adapter.writePort(0x3C9, 7);
  adapter.writePort(0x3C9, 8);
  adapter.writePort(0x3C9, 9);
  EXPECT_EQ(adapter.dac()[20], (DacRegister{7, 8, 9}));
}

TEST(VgaAdapter, DacReadsDeliverRedGreenBlueAndAdvance) {
  VgaAdapter adapter;
  adapter.writePort(0x3C7, 62);
  std::vector<uint8_t> values(6);
  for (uint8_t& value : values) {
    value = adapter.readPort(0x3C9);
  }
  EXPECT_EQ(values, (std::vector<uint8_t>{63, 63, 21, 63, 63, 63}));

  adapter.writePort(0x3C8, 255);
  for (int i = 0; i < 4; ++i) {
    adapter.writePort(0x3C9, 33);
  }
  EXPECT_EQ(adapter.dac()[0], (DacRegister{33, 0, 0})) << "the write index wraps from 255 to 0";
}

TEST(VgaAdapter, IndexPortsReadBackTheDacStateAndTheWriteIndex) {
  VgaAdapter adapter;
  EXPECT_EQ(adapter.readPort(0x3C7), 0x00) << "a fresh DAC is in the write state";
  adapter.writePort(0x3C8, 5);
  adapter.writePort(0x3C9, 11);
  adapter.writePort(0x3C9, 12);
  EXPECT_EQ(adapter.readPort(0x3C8), 5) << "mid-register, the index has not moved on";
  adapter.writePort(0x3C9, 13);
  EXPECT_EQ(adapter.readPort(0x3C8), 6);

  adapter.writePort(0x3C7, 5);
  EXPECT_EQ(adapter.readPort(0x3C7), 0x03);
  EXPECT_EQ(adapter.readPort(0x3C9), 11) << "a new read index starts at red";
  adapter.writePort(0x3C8, 9);
  EXPECT_EQ(adapter.readPort(0x3C7), 0x00);
  EXPECT_EQ(adapter.readPort(0x3C6), 0xFF) << "a port nothing answers reads as an undriven bus";
}

// The 16 text colours of a fresh mode 3 in 6-bit DAC values: the CGA colours, brown as dark
// yellow with its green halved.
TEST(VgaAdapter, TextColoursShowTheDocumentedModeThreeColours) {
  const DacRegister documented[16] = {
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A},  // black blue green cyan
      {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A}, {0x2A, 0x15, 0x00}, {0x2A, 0x2A, 0x2A},  // red magenta brown grey
      {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F},  // the bright ones
      {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F},
  };
  const VgaAdapter adapter;
  for (uint8_t colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(adapter.dac()[VgaAdapter::dacIndexForColour(colour)], documented[colour]) << int{colour};
  }
}

TEST(VgaAdapter, BrownFollowsRegister14hNotRegister6) {
  platform::EmulatedPc pc;
  VgaAdapter& adapter = pc.adapter();
  adapter.writePort(0x3C8, 6);
  for (int i = 0; i < 3; ++i) {
    adapter.writePort(0x3C9, 0);
  }
  EXPECT_EQ(platform::captureFrame(pc).colourRgb(6), (platform::Rgb8{170, 85, 0}));
  adapter.writePort(0x3C8, 0x14);
  for (int i = 0; i < 3; ++i) {
    adapter.writePort(0x3C9, 0);
  }
  EXPECT_EQ(platform::captureFrame(pc).colourRgb(6), (platform::Rgb8{0, 0, 0}));
}

// Every 6-bit value: the top two bits repeated below the six, checked against the same
// spreading written as arithmetic, and against the DAC's linear scale, which it must meet
// at both ends and at the default palette's levels and never miss by more than one step.
TEST(DacTo8Bit, EveryValueRepeatsItsTopBitsAndStaysWithinAStepOfTheLinearScale) {
  for (int v = 0; v < 64; ++v) {
    const int spread = platform::dacTo8Bit(static_cast<uint8_t>(v));
    EXPECT_EQ(spread, v * 4 + v / 16) << v;
    const int linear = static_cast<int>(std::lround(v * 255.0 / 63.0));
    EXPECT_LE(std::abs(spread - linear), 1) << v;
    if (v % 21 == 0) {
      EXPECT_EQ(spread, linear) << v;
    }
    EXPECT_EQ(platform::dacTo8Bit(static_cast<uint8_t>(v | 0xC0)), spread) << "upper bits are ignored: " << v;
  }
}

}  // namespace
