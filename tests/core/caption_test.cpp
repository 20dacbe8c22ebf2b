// SPDX-License-Identifier: GPL-2.0-or-later
// Captions centred on a row of the 80-column console.
#include <gtest/gtest.h>

#include <string>

#include "core/screens/show_caption.h"
#include "core/show/program.h"
#include "core/termination/termination.h"
#include "platform/pc.h"
#include "tests/support/show_fixture.h"

namespace {

// A caption is shown on row 12 by a small program run on the emulated machine, and the test then
// reads the screen, cursor, clock and keyboard that the run left behind. The program's entry takes
// no arguments, so the text reaches it through this variable, which must be set before each run.
std::string captionText;

void captionEntry() {
  quorbel::zeroModuleState();
  quorbel::prepareTermination();
  platform::startConsole(&quorbel::haltProgram);
  quorbel::showCaption(captionText.data(), static_cast<uint8_t>(captionText.size()), 12);
  quorbel::haltProgram(0);
}

TEST(ShowCaption, StartsAtHalfTheMarginMovesToTheNextLineAndHoldsHalfASecond) {
  struct Case {
    size_t length;
    uint8_t firstColumn;  // 1-based
  };
  // The column is (80 - length) / 2 rounded down: 23 gives 57 / 2 = 28. Lengths 79 and 80 would
  // give 0, and the expected column is then 1.
  const Case cases[] = {{23, 28}, {18, 31}, {0, 40}, {1, 39}, {78, 1}, {79, 1}, {80, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    captionText = std::string(c.length, 'c');
    testing_support::ShowRun show(std::nullopt);
    show.pc().adapter().putCell(0, 0, ' ', 0x9E);  // the console takes 1Eh from the cell under the cursor
    show.pc().keyboard().press(platform::KeyStroke::character('k'));
    ASSERT_EQ(show.run(&captionEntry), testing_support::exited(0));

    const std::string row12 = testing_support::rowText(show.pc(), 12);
    const std::string row13 = testing_support::rowText(show.pc(), 13);
    if (c.length > 0) {
      const std::string shown = (row12 + row13).substr(c.firstColumn - 1u, c.length);
      EXPECT_EQ(shown, captionText);
      EXPECT_EQ(row12.find('c'), c.firstColumn - 1u);
      const std::string attributes =
          testing_support::rowAttributes(show.pc(), 12) + testing_support::rowAttributes(show.pc(), 13);
      EXPECT_EQ(attributes.substr(c.firstColumn - 1u, c.length), std::string(c.length, '\x1E'));
    } else {
      EXPECT_EQ(row12, std::string(80, ' '));
    }
    // Only length 80 reaches the row's last cell, 0 + 80 >= 80, which moves the cursor down once
    // more before the caption's own line end.
    const uint8_t wrappedRows = c.firstColumn - 1u + c.length >= 80 ? 1 : 0;
    EXPECT_EQ(show.pc().adapter().cursorColumn(), 0);
    // The adapter counts rows from 0, so 12 is the line below the caption's row 12.
    EXPECT_EQ(show.pc().adapter().cursorRow(), 12 + wrappedRows);
    EXPECT_EQ(show.pc().clock().nowMicros(), 500'000u);
    EXPECT_EQ(show.pc().keyboard().pending(), 1u) << "the hold reads no keys";
  }
}

}  // namespace
