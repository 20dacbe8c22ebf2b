// The emulated VGA: default mode-3 palette, the DAC's index and colour-counter behaviour,
// and the attribute controller's map.
#include "platform/emulated/vga_adapter.h"

#include <gtest/gtest.h>

namespace {

using platform::DacRegister;
using platform::VgaAdapter;

TEST(VgaAdapter, StartsWithTheMode3PaletteScreenAndCursor) {
  struct Case {
    uint8_t index;
    DacRegister color;
  };
  // Channels run from 0 to 63. Register 20 holds the brown that text colour 6 maps to, and 64 and
  // 255 check that registers beyond the first 64 start black.
  const Case cases[] = {{0, {0, 0, 0}},     {1, {0, 0, 42}},    {7, {42, 42, 42}}, {20, {42, 21, 0}},
                        {56, {21, 21, 21}}, {63, {63, 63, 63}}, {64, {0, 0, 0}},   {255, {0, 0, 0}}};
  const VgaAdapter adapter;
  for (const Case& c : cases) {
    EXPECT_EQ(adapter.dac()[c.index], c.color) << int{c.index};
  }
  for (uint8_t row = 0; row < 25; ++row) {
    for (uint8_t column = 0; column < 80; ++column) {
      // ASSERT ends the test at the first wrong cell, where EXPECT could report thousands of
      // failures.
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
  // Three writes fill one register, so the second three go to register 11 without a new index.
  // Keeping the low six bits turns 0xFF into 63, 0x40 into 0 and 0x7F into 63.
  for (const int value : {1, 2, 3, 0xFF, 0x40, 0x7F}) {
    adapter.writePort(0x3C9, static_cast<uint8_t>(value));
  }
  EXPECT_EQ(adapter.dac()[10], (DacRegister{1, 2, 3}));
  EXPECT_EQ(adapter.dac()[11], (DacRegister{63, 0, 63})) << "upper bits are ignored";

  adapter.writePort(0x3C8, 20);
  // This lone write leaves the counter at green. If the next index write did not restart it, 7
  // would land in green instead of red.
  adapter.writePort(0x3C9, 5);
  adapter.writePort(0x3C8, 20);  // a new index write restarts at red
  adapter.writePort(0x3C9, 7);
  adapter.writePort(0x3C9, 8);
  adapter.writePort(0x3C9, 9);
  EXPECT_EQ(adapter.dac()[20], (DacRegister{7, 8, 9}));
}

TEST(VgaAdapter, DacReadsDeliverRedGreenBlueAndAdvance) {
  VgaAdapter adapter;
  // Reads have their own index port, 0x3C7. Six reads cover register 62 (63, 63, 21) and then
  // register 63 (63, 63, 63).
  adapter.writePort(0x3C7, 62);
  std::vector<uint8_t> values(6);
  for (uint8_t& value : values) {
    value = adapter.readPort(0x3C9);
  }
  EXPECT_EQ(values, (std::vector<uint8_t>{63, 63, 21, 63, 63, 63}));

  // Three writes fill register 255 and the fourth reaches the red of register 0, whose green and
  // blue keep their initial 0.
  adapter.writePort(0x3C8, 255);
  for (int i = 0; i < 4; ++i) {
    adapter.writePort(0x3C9, 33);
  }
  EXPECT_EQ(adapter.dac()[0], (DacRegister{33, 0, 0})) << "the write index wraps from 255 to 0";
}

TEST(VgaAdapter, TextColoursUseTheirMappedDacRegisters) {
  // Colour 6 goes to register 20, and the bright colours 8 to 15 go to 56 to 63; the others keep
  // their own number.
  const uint8_t expected[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (uint8_t colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(VgaAdapter::dacIndexForColour(colour), expected[colour]);
  }
  // The full range must stretch to 255, not stop at 252 as a plain shift by two would; 42 * 255 /
  // 63 is 170.
  EXPECT_EQ(platform::dacTo8Bit(63), 255);
  EXPECT_EQ(platform::dacTo8Bit(42), 170);
  EXPECT_EQ(platform::dacTo8Bit(21), 85);
  EXPECT_EQ(platform::dacTo8Bit(0), 0);
}

}  // namespace
