// SPDX-License-Identifier: GPL-2.0-or-later
// The whole show on the virtual clock, from start-up to each way out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/screens/pictures.h"
#include "platform/emulated/frame.h"
#include "tests/support/show_fixture.h"
#include "tests/support/show_schedule.h"

namespace {

using headless::Input;
using platform::KeyStroke;
using testing_support::DuringFirstCaption;
using testing_support::DuringFirstFadeOut;
using testing_support::DuringTitleFadeIn;
using testing_support::exited;
using testing_support::rowText;
using testing_support::ShowMicros;
using testing_support::ShowRun;

// Compares the characters and attributes of the cells byte for byte; the palette and the cursor
// play no part, so a faded picture still counts as shown.
bool showsPicture(const platform::Frame& frame, const quorbel::ScreenImage& picture) {
  return std::memcmp(frame.cells.data(), picture.data(), sizeof picture) == 0;
}

bool hasDefaultPalette(const platform::Frame& frame) {
  for (int i = 0; i < 256; ++i) {
    if (frame.dac[static_cast<size_t>(i)] != platform::VgaAdapter::defaultDacRegister(static_cast<uint8_t>(i))) {
      return false;
    }
  }
  return true;
}

// One caption as first seen: its row text, and the cursor position counted from 0.
struct Caption {
  std::string row12;
  uint8_t cursorColumn;
  uint8_t cursorRow;
};

TEST(WholeShow, ShowsEveryScreenInOrderAndLeavesTheInformationPicture) {
  ShowRun show(testing_support::crlfLines(30));
  std::vector<platform::Frame> atWaits;
  std::vector<Caption> captions;
  // Frames are taken as each wait begins, before its key is answered, in the order title, viewer,
  // logo, information picture.
  show.host().observeWaits([&](platform::EmulatedPc& pc, size_t) { atWaits.push_back(platform::captureFrame(pc)); });
  // Captions have no key wait, so they can only be caught while the screen refreshes. A caption
  // stays up over many refreshes and is recorded once, when row 12 differs from the last one
  // recorded.
  show.host().observeRefreshes([&](platform::EmulatedPc& pc) {
    const std::string row = rowText(pc, 12);
    // Row 12 of the title picture would otherwise pass for a caption while the picture fades in,
    // ahead of the first wait.
    const bool beforeTheTitleWait =
        show.host().waitsSeen() == 0 && !showsPicture(platform::captureFrame(pc), quorbel::TitlePicture);
    if (beforeTheTitleWait && row != std::string(80, ' ') && (captions.empty() || captions.back().row12 != row)) {
      captions.push_back({row, pc.adapter().cursorColumn(), pc.adapter().cursorRow()});
    }
  });
  show.answerEveryWait();

  ASSERT_EQ(show.run(), exited(0));

  ASSERT_EQ(captions.size(), 2u);
  // The text has 23 characters, so it starts at column (80 - 23) / 2 = 28 with 27 blanks before
  // it; 27 + 23 + 30 fills the row.
  EXPECT_EQ(captions[0].row12, std::string(27, ' ') + "Quorbel Online Emag...." + std::string(30, ' '));
  EXPECT_EQ(captions[1].row12, std::string(30, ' ') + "....Coming Soon..." + std::string(32, ' '));
  for (const Caption& caption : captions) {
    EXPECT_EQ(caption.cursorColumn, 0);
    EXPECT_EQ(caption.cursorRow, 12);
  }

  ASSERT_EQ(atWaits.size(), 4u);
  // The tie holds references, so these names are the elements of atWaits themselves and not
  // copies. The count is asserted first because fewer than four frames would put the indexing out
  // of range.
  const auto& [title, viewer, logo, info] = std::tie(atWaits[0], atWaits[1], atWaits[2], atWaits[3]);
  EXPECT_TRUE(showsPicture(title, quorbel::TitlePicture));
  EXPECT_TRUE(showsPicture(logo, quorbel::LogoPicture));
  EXPECT_TRUE(showsPicture(info, quorbel::InfoPicture));
  EXPECT_EQ(viewer.character(0, 0), 'L');
  EXPECT_EQ(viewer.character(0, 22), 'L');
  for (const platform::Frame* frame : {&title, &viewer, &logo, &info}) {
    EXPECT_TRUE(hasDefaultPalette(*frame)) << "every wait comes after a full fade-in";
    EXPECT_EQ(frame->cursorStart, 0x20) << "hidden";
    EXPECT_EQ(frame->cursorEnd, 0x20);
  }
  EXPECT_EQ(info.cursorColumn, 0);
  EXPECT_EQ(info.cursorRow, 1);

  // The machine outlives the program, so this is the screen left behind: still the picture, but
  // with the cursor moved down to row 10 and visible again.
  const platform::Frame last = platform::captureFrame(show.pc());
  EXPECT_TRUE(showsPicture(last, quorbel::InfoPicture));
  EXPECT_TRUE(hasDefaultPalette(last));
  EXPECT_EQ(last.cursorColumn, 0);
  EXPECT_EQ(last.cursorRow, 10);
  EXPECT_EQ(last.cursorStart, 0x06);
  EXPECT_EQ(last.cursorEnd, 0x07);
  EXPECT_EQ(show.pc().clock().nowMicros(), ShowMicros);
}

// Records the palette ports: the capture, then every fade step.
class PortRecorder final : public platform::PortObserver {
 public:
  void onPortAccess(const platform::PortAccess& access) override { accesses.push_back(access); }
  std::vector<platform::PortAccess> accesses;
};

TEST(WholeShow, PortTrafficIsOneCaptureThenFullAscendingFadeSteps) {
  ShowRun show(testing_support::crlfLines(3));
  PortRecorder recorder;
  show.pc().adapter().setPortObserver(&recorder);
  show.answerEveryWait();
  ASSERT_EQ(show.run(), exited(0));

  using platform::PortDirection;
  // Six fade-outs of 40 steps and six fade-ins of 50 make 540 steps. Capture and step alike take
  // 256 registers times four accesses, the index and three components, which is 1024; the total is
  // 541 * 1024 = 553,984.
  constexpr size_t Steps = 6 * 40 + 6 * 50;
  ASSERT_EQ(recorder.accesses.size(), 1024 + Steps * 1024);
  // The capture selects each register for reading through 3C7h and then reads its three components
  // from 3C9h.
  for (size_t i = 0; i < 256; ++i) {
    const auto* entry = &recorder.accesses[4 * i];
    ASSERT_EQ(entry[0], (platform::PortAccess{PortDirection::Out, 0x3C7, static_cast<uint8_t>(i)}));
    for (int component = 1; component <= 3; ++component) {
      ASSERT_EQ(entry[component].direction, PortDirection::In);
      ASSERT_EQ(entry[component].port, 0x3C9);
    }
  }
  // Each step selects and writes all 256 registers in rising order through 3C8h, including those
  // whose colour does not change.
  for (size_t step = 0; step < Steps; ++step) {
    for (size_t i = 0; i < 256; ++i) {
      const auto* entry = &recorder.accesses[1024 + step * 1024 + 4 * i];
      ASSERT_EQ(entry[0], (platform::PortAccess{PortDirection::Out, 0x3C8, static_cast<uint8_t>(i)})) << step;
      for (int component = 1; component <= 3; ++component) {
        ASSERT_EQ(entry[component].direction, PortDirection::Out);
        ASSERT_EQ(entry[component].port, 0x3C9);
      }
    }
  }
  // The first fade-out takes white (register 63, 3Fh) down by one a step, to 23.
  const auto whiteRedAt = [&](size_t step) { return recorder.accesses[1024 + step * 1024 + size_t{4} * 63 + 1].value; };
  // The offset in whiteRedAt skips the capture, the earlier steps, 63 registers of four accesses
  // and the index write. Step 0 writes 63 - 1, step 39 writes 63 - 40, and step 40 is already the
  // first step up.
  EXPECT_EQ(whiteRedAt(0), 62);
  EXPECT_EQ(whiteRedAt(39), 23);
  EXPECT_EQ(whiteRedAt(40), 24) << "the fast fade-in follows";
  // Six fade-outs of 1.6 s, two captions of 0.5 s and two slow fade-ins of 4.5 s.
  EXPECT_EQ(show.pc().clock().nowMicros() - recorder.accesses.size() * platform::MachineClock::PortAccessMicros,
            19'600'000u)
      << "the show's pauses, apart from its port accesses";
}

// The console keeps the attribute it found under the cursor at start: a clear after a
// picture does not take the picture's colours.
TEST(WholeShow, ClearsAfterAPictureInTheAttributeFoundAtStart) {
  ShowRun show(testing_support::crlfLines(3));
  // Set before the run, as the attribute is picked up at start. The top bit of 9Eh is dropped, so
  // the screen is cleared in 1Eh.
  show.pc().adapter().putCell(0, 0, ' ', 0x9E);
  std::string viewerAttributes;
  show.host().observeWaits([&](platform::EmulatedPc& pc, size_t wait) {
    // Waits count from 0, so wait 1 is the viewer's; at the others the loop ends at once. Its 25
    // rows of 80 cells give the 2000 attributes expected below.
    for (uint8_t row = 1; wait == 1 && row <= 25; ++row) {
      viewerAttributes += testing_support::rowAttributes(pc, row);
    }
  });
  show.answerEveryWait();
  ASSERT_EQ(show.run(), exited(0));
  EXPECT_EQ(viewerAttributes, std::string(2000, '\x1E'));
}

TEST(WholeShow, KeysTypedAheadAnswerTheWaitsWithoutShorteningAnyPause) {
  for (const uint64_t when : {DuringFirstFadeOut, DuringFirstCaption, DuringTitleFadeIn}) {
    SCOPED_TRACE(when);
    ShowRun show(testing_support::crlfLines(3));
    // One key for each wait, in order: 'a' for the title, 27 (Esc) to leave the viewer, 'b' for
    // the logo and 'c' for the last picture.
    show.host().atTime(when, Input{Input::Kind::Keys,
                                   {KeyStroke::character('a'), KeyStroke::character(27), KeyStroke::character('b'),
                                    KeyStroke::character('c')}});
    ASSERT_EQ(show.run(), exited(0));
    // The host sees a wait only when no key is pending, so with all four typed ahead it sees none.
    // The unchanged total time shows that no pause was cut short by them.
    EXPECT_EQ(show.host().waitsSeen(), 0u);
    EXPECT_EQ(show.pc().clock().nowMicros(), ShowMicros);
  }
}

TEST(WholeShow, ExtendedKeyAtTheLogoAlsoAnswersTheLastWait) {
  ShowRun show(testing_support::crlfLines(3));
  // An extended key is read as two codes. The first answers the logo and the second stays pending
  // for the last picture, so the host sees three waits instead of four.
  show.host().atWait(Input::character(' ')).atWait(Input::esc()).atWait(Input::extended(platform::scan::F1));
  ASSERT_EQ(show.run(), exited(0));
  EXPECT_EQ(show.host().waitsSeen(), 3u);
  EXPECT_TRUE(showsPicture(platform::captureFrame(show.pc()), quorbel::InfoPicture));
}

TEST(WholeShow, SecondCodeOfAnExtendedKeyAtTheTitleIsTheViewersFirstKey) {
  struct Case {
    uint8_t scanCode;
    size_t waits;  // 27 reads as Esc and leaves the viewer; any other first code is ignored
  };
  // With 27 the viewer reads its Esc at once and the host sees only the title, the logo and the
  // last picture. With Down the code left over is ignored, so the viewer waits as well.
  for (const Case c : {Case{27, 3}, Case{platform::scan::Down, 4}}) {
    SCOPED_TRACE(int{c.scanCode});
    ShowRun show(testing_support::crlfLines(40));
    show.host().atWait(Input::extended(c.scanCode));
    // Enough answers for the longer case, where three waits follow the title; the shorter one
    // leaves the third unused.
    for (int i = 0; i < 3; ++i) {
      show.host().atWait(Input::esc());
    }
    ASSERT_EQ(show.run(), exited(0));
    EXPECT_EQ(show.host().waitsSeen(), c.waits);
  }
}

}  // namespace
