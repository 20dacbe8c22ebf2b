// SPDX-License-Identifier: GPL-2.0-or-later
// The hosts' refresh pacing on a virtual wall clock: screens presented at their refreshes,
// stale ones skipped, a key shown at once after a key wait without the show drifting, and
// a second Ctrl-C cutting a long pause.
#include "frontends/common/refresh_pacing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/show/program.h"
#include "platform/emulated/machine_clock.h"
#include "platform/pc.h"
#include "platform/text_mode.h"
#include "tests/support/show_fixture.h"
#include "tests/support/show_schedule.h"

namespace {

using platform::MachineClock;
using testing_support::ShowMicros;

constexpr uint64_t RefreshMicros = MachineClock::refreshStartMicros(1);

// A host whose wall clock moves only when it sleeps, with a person at it who acts at
// moments of that clock. A sleep ends early when the person acts, as a poll does on input.
class VirtualHost final : public platform::MachineHost, public frontend::RefreshScreen {
 public:
  struct Presented {
    uint64_t wallMicros;  // as the host's clock reads
    uint64_t realMicros;  // as time really passed
    bool blinkOn;
    bool changed;  // what the screen shows changed
  };
  struct Action {
    uint64_t wallMicros;
    std::function<void(platform::EmulatedPc&)> act;
  };

  explicit VirtualHost(uint64_t startMicros = 0) : wall_(startMicros) {}

  // Tells the pacing which presents would change nothing, as a terminal in 16 colours does.
  void tellUnchangedPresents() { tellsUnchanged_ = true; }

  // Actions in the order of their moments.
  void at(uint64_t micros, std::function<void(platform::EmulatedPc&)> act) {
    actions_.push_back({micros, std::move(act)});
  }
  // Each key wait that finds nothing typed is answered with the next of `keys`, `micros`
  // after it began.
  void answerWaits(uint64_t micros, std::vector<platform::KeyStroke> keys) {
    think_ = micros;
    answers_ = std::move(keys);
  }

  void onRefresh(platform::EmulatedPc& pc) override { pacing_.onRefresh(pc, *this); }
  void whileBusy(platform::EmulatedPc& pc) override { pacing_.whileBusy(pc, *this); }
  void waitForKey(platform::EmulatedPc& pc) override {
    frontend::RefreshPacing::catchUp(pc, *this);
    pc.clock().moveTo(wall_);
    present(platform::captureFrame(pc));
    pacing_.keyWaitBegan(pc);
    if (!pc.keyWaitAnswered() && answered_ < answers_.size()) {
      at(wall_ + think_, [this, key = answers_[answered_++]](platform::EmulatedPc& machine) {
        keyMoments_.push_back(realMicros());
        machine.keyboard().press(key);
      });
    }
    while (!pc.keyWaitAnswered()) {
      if (next_ == actions_.size()) {
        throw platform::InputExhausted{};
      }
      wall_ = std::max(wall_, actions_[next_].wallMicros);
      actions_[next_++].act(pc);
      pc.clock().moveTo(wall_);
    }
    pacing_.keyWaitEnded(pc);
  }

  uint64_t wallMicros() const override { return wall_; }
  void advanceWallClock(uint64_t micros) override {
    wall_ += micros;
    advanced_ += micros;
  }
  void sleepFor(platform::EmulatedPc& pc, uint64_t micros) override {
    ++sleeps_;
    const uint64_t until = wall_ + micros;
    if (next_ < actions_.size() && actions_[next_].wallMicros <= until) {
      wall_ = std::max(wall_, actions_[next_].wallMicros);
      actions_[next_++].act(pc);
      return;
    }
    wall_ = until;
  }
  // Like a text-mode screen, it shows only the cells and the DAC entries 0 to 63.
  void present(const platform::Frame& frame) override {
    const bool changed = changesTheScreen(frame);
    shown_ = frame;
    presented_.push_back({wall_, realMicros(), frame.blinkOn, changed});
  }
  bool lastPresentChangedTheScreen() const override { return presented_.back().changed; }
  bool presentWouldChange(const platform::Frame& frame) const override {
    return !tellsUnchanged_ || changesTheScreen(frame);
  }
  std::optional<uint64_t> nextBlinkChange(const platform::Frame& frame, uint64_t refresh) const override {
    for (size_t offset = 1; offset < frame.cells.size(); offset += 2) {
      if (platform::attributeBlinks(frame.cells[offset])) {
        return (refresh / platform::CellBlinkHalfPeriodRefreshes + 1) * platform::CellBlinkHalfPeriodRefreshes;
      }
    }
    return std::nullopt;
  }

  const std::vector<Presented>& presented() const { return presented_; }
  // The character at the top left of the last screen presented.
  uint8_t firstCharacterShown() const { return shown_.cells[0]; }
  const std::vector<uint64_t>& keyMoments() const { return keyMoments_; }
  // How often the host was asked to sleep or to look without sleeping: each a wake of the
  // process.
  size_t sleeps() const { return sleeps_; }
  // How far the wall clock was moved on, in all: what the show gave up to show keys at once.
  uint64_t advanced() const { return advanced_; }
  // The wall clock less what it was moved on: the time that really passed.
  uint64_t realMicros() const { return wall_ - advanced_; }
  // When the first present at or after `realMicros` came, or the first that changed the
  // screen.
  std::optional<uint64_t> firstPresentFrom(uint64_t realMicros, bool changing = false) const {
    for (const Presented& shown : presented_) {
      if (shown.realMicros >= realMicros && (shown.changed || !changing)) {
        return shown.realMicros;
      }
    }
    return std::nullopt;
  }

 private:
  // The blink phase shows only where a cell blinks.
  bool changesTheScreen(const platform::Frame& frame) const {
    return presented_.empty() || frame.cells != shown_.cells ||
           (frame.blinkOn != shown_.blinkOn && nextBlinkChange(frame, 0)) ||
           !std::equal(frame.dac.begin(), frame.dac.begin() + ShownDacEntries, shown_.dac.begin());
  }

  frontend::RefreshPacing pacing_;
  bool tellsUnchanged_ = false;
  uint64_t wall_;
  uint64_t advanced_ = 0;
  uint64_t think_ = 0;
  std::vector<platform::KeyStroke> answers_;
  size_t answered_ = 0;
  std::vector<Action> actions_;
  size_t next_ = 0;
  size_t sleeps_ = 0;
  std::vector<uint64_t> keyMoments_;  // when they came, in real time
  std::vector<Presented> presented_;
  static constexpr size_t ShownDacEntries = 64;
  platform::Frame shown_{};
};

// The refreshes' own wall times, for a host whose clock was never moved on.
uint64_t atRefresh(uint64_t refresh) { return MachineClock::refreshStartMicros(refresh); }

void showBlinkingCell() {
  constexpr std::array<uint8_t, 2> Cell{'*', platform::AttributeBlinkBit | 0x0F};
  platform::videoSetCursorShape(platform::CursorHiddenBit, platform::CursorHiddenBit);
  platform::copyToColourTextBuffer(Cell.data(), Cell.size());
}

[[noreturn]] void blinkingCellThroughAPause() {
  showBlinkingCell();
  platform::delayMs(500);
  platform::dosTerminate(0);
}

// A key wait, then three palette changes 40 ms apart, as a fade's steps are.
[[noreturn]] void stepsAfterAKey() {
  platform::delayMs(100);
  (void)platform::readKey();
  for (uint8_t step = 1; step <= 3; ++step) {
    platform::portOut(platform::DacWriteIndexPort, 0);
    for (int component = 0; component < 3; ++component) {
      platform::portOut(platform::DacDataPort, static_cast<uint8_t>(step * 10));
    }
    platform::delayMs(40);
  }
  platform::dosTerminate(0);
}

void setDacEntry(uint8_t entry, uint8_t level) {
  platform::portOut(platform::DacWriteIndexPort, entry);
  for (int component = 0; component < 3; ++component) {
    platform::portOut(platform::DacDataPort, level);
  }
}

// A key wait, then a step that writes an entry no cell shows before one that shows.
[[noreturn]] void hiddenEntryFirstAfterAKey() {
  platform::delayMs(100);
  (void)platform::readKey();
  setDacEntry(200, 30);
  setDacEntry(7, 30);
  platform::delayMs(40);
  platform::dosTerminate(0);
}

constexpr int HiddenSteps = 10;
constexpr uint64_t StepMicros = 40'000 + 4 * MachineClock::PortAccessMicros;

// Fade steps of an entry no cell shows, then one of an entry that shows.
[[noreturn]] void hiddenStepsThenOneThatShows() {
  for (int step = 1; step <= HiddenSteps; ++step) {
    setDacEntry(200, static_cast<uint8_t>(step));
    platform::delayMs(40);
  }
  setDacEntry(7, 30);
  platform::delayMs(40);
  platform::dosTerminate(0);
}

void showCharacter(char character) {
  const std::array<uint8_t, 2> cell{static_cast<uint8_t>(character), 0x07};
  platform::copyToColourTextBuffer(cell.data(), cell.size());
}

// A screen, a pause, a new screen, and then only work: the file read through, in blocks,
// as the loader reads Quorbel.dat.
[[noreturn]] void newScreenThenReading() {
  showCharacter('A');
  platform::delayMs(100);
  showCharacter('B');
  platform::FileHandle file = 0;
  if (platform::dosOpenForReading("DATA.TXT", file) == 0) {
    std::array<uint8_t, 128> block{};
    uint16_t count = 0;
    while (platform::dosRead(file, block.data(), block.size(), count) == 0 && count > 0) {
    }
    (void)platform::dosClose(file);
  }
  platform::dosTerminate(0);
}

platform::ProgramOutcome run(VirtualHost& host, platform::ProgramEntry entry) {
  platform::EmulatedPc pc(&host);
  return platform::runProgram(pc, entry);
}

TEST(RefreshPacing, PresentsAStillScreenAtItsFirstRefreshAndAtEachBlinkChangeAndWakesOnlyForThem) {
  VirtualHost host;
  ASSERT_EQ(run(host, &blinkingCellThroughAPause), testing_support::exited(0));
  // The pause of 500 ms covers refreshes 1 to 35: the cells change phase at 16 and 32.
  const std::vector<VirtualHost::Presented>& shown = host.presented();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].wallMicros, atRefresh(1));
  EXPECT_TRUE(shown[0].blinkOn);
  EXPECT_EQ(shown[1].wallMicros, atRefresh(16));
  EXPECT_FALSE(shown[1].blinkOn);
  EXPECT_EQ(shown[2].wallMicros, atRefresh(32));
  EXPECT_TRUE(shown[2].blinkOn);
  EXPECT_EQ(host.sleeps(), 3u) << "a wake for each screen, none for the pause's end";
  EXPECT_EQ(host.wallMicros(), atRefresh(32)) << "nothing after refresh 32 to wait for";
  EXPECT_EQ(host.advanced(), 0u) << "no key wait: the rhythm is the machine's";
}

TEST(RefreshPacing, SkipsAScreenWhoseSuccessorIsDueAlready) {
  VirtualHost late(300'000);  // busy elsewhere until the pause was well under way
  ASSERT_EQ(run(late, &blinkingCellThroughAPause), testing_support::exited(0));
  // Refresh 1's screen was due until refresh 16, long past: never drawn. Refresh 16's
  // screen, due until refresh 32, is drawn at once, and 32's at its own time.
  const std::vector<VirtualHost::Presented>& shown = late.presented();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].wallMicros, 300'000u);
  EXPECT_FALSE(shown[0].blinkOn);
  EXPECT_EQ(shown[1].wallMicros, atRefresh(32));
  EXPECT_EQ(late.wallMicros(), atRefresh(32));
}

// Late, the host skips the pause's screen and the one after it, which no refresh follows
// while the file is read: the reading shows it. On time, the new screen is a refresh ahead
// of the wall clock and waits for the reading to reach it.
TEST(RefreshPacing, ShowsTheScreenOfAStretchOfWorkWithoutRefreshes) {
  const struct {
    const char* name;
    uint64_t startMicros;
    char shownAtTheEnd;
  } cases[] = {{"late", 300'000, 'B'}, {"on time", 0, 'A'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TemporaryDirectory directory;
    directory.writeFile("DATA.TXT", std::string(size_t{256} * 1024, 'x'));
    VirtualHost host(c.startMicros);
    platform::EmulatedPc pc(&host);
    pc.dos().setCurrentDirectory(directory.path().string());
    ASSERT_EQ(platform::runProgram(pc, &newScreenThenReading), testing_support::exited(0));
    ASSERT_FALSE(host.presented().empty());
    EXPECT_EQ(host.firstCharacterShown(), c.shownAtTheEnd);
  }
}

TEST(RefreshPacing, PresentsTheFirstChangeAfterAKeyWaitAtOnceAndTheLaterOnesAtTheirRefreshes) {
  // The wait begins at 100 ms, in refresh 7, the refresh of the screen's last change.
  const struct {
    const char* name;
    uint64_t keyAt;
  } cases[] = {
      {"long after the wait began, between refreshes 70 and 71", 1'000'500},
      {"20 ms after the wait began, in the refresh after its screen's", 120'000},
      // The machine passed the pause's refreshes a pause ahead of the wall clock, so the
      // wait began in the refresh it had passed last.
      {"a microsecond after the wait began, in the refresh of its screen's last change", 100'001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualHost host;
    host.at(c.keyAt, [](platform::EmulatedPc& pc) { pc.keyboard().press(platform::KeyStroke::character(' ')); });
    ASSERT_EQ(run(host, &stepsAfterAKey), testing_support::exited(0));

    EXPECT_EQ(host.firstPresentFrom(c.keyAt), c.keyAt) << "the first step waited for the display's next refresh";
    // It cost the show what was left of the refresh the key came in, and no more.
    EXPECT_EQ(host.advanced(), atRefresh(MachineClock::refreshIndexAt(c.keyAt) + 1) - c.keyAt);
    // The later steps keep the rhythm of the refreshes, which the wall clock follows now.
    size_t later = 0;
    for (const VirtualHost::Presented& shown : host.presented()) {
      if (shown.realMicros > c.keyAt) {
        EXPECT_EQ(shown.wallMicros, atRefresh(MachineClock::refreshIndexAt(shown.wallMicros)));
        ++later;
      }
    }
    EXPECT_EQ(later, 2u);
  }
}

TEST(RefreshPacing, SleepsThroughStepsThatChangeNothingShownAndWakesForTheOneThatDoes) {
  VirtualHost host;
  host.tellUnchangedPresents();
  ASSERT_EQ(run(host, &hiddenStepsThenOneThatShows), testing_support::exited(0));
  // The first screen at refresh 1; the visible step, written at the start of the eleventh,
  // at the first refresh after it.
  const std::vector<VirtualHost::Presented>& shown = host.presented();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].wallMicros, atRefresh(1));
  const uint64_t visibleStep = HiddenSteps * StepMicros + 4 * MachineClock::PortAccessMicros;
  EXPECT_EQ(shown[1].wallMicros, atRefresh(MachineClock::refreshIndexAt(visibleStep) + 1));
  EXPECT_TRUE(shown[1].changed);
  EXPECT_EQ(host.sleeps(), 2u) << "a wake for each screen that changes, none for the hidden steps";
}

// The key comes two port accesses before a refresh: that refresh finds only the hidden entry
// begun, and the step shows at the next one, which is presented at once all the same.
TEST(RefreshPacing, PresentsTheFirstChangeThatShowsAtOnceWhenTheRefreshAfterTheKeyShowsNone) {
  const uint64_t keyAt = atRefresh(71) - 2 * MachineClock::PortAccessMicros;
  VirtualHost host;
  host.at(keyAt, [](platform::EmulatedPc& pc) { pc.keyboard().press(platform::KeyStroke::character(' ')); });
  ASSERT_EQ(run(host, &hiddenEntryFirstAfterAKey), testing_support::exited(0));

  ASSERT_TRUE(host.firstPresentFrom(keyAt).has_value());
  ASSERT_TRUE(host.firstPresentFrom(keyAt, true).has_value());
  EXPECT_LT(*host.firstPresentFrom(keyAt), *host.firstPresentFrom(keyAt, true)) << "a refresh showed nothing new";
  EXPECT_LE(*host.firstPresentFrom(keyAt, true) - keyAt, 2 * MachineClock::PortAccessMicros)
      << "the step waited for the display's next refresh";
  EXPECT_LE(host.advanced(), RefreshMicros);
}

TEST(RefreshPacing, KeepsTheRhythmAfterAKeyWaitAnsweredByAKeyTypedAhead) {
  VirtualHost host;
  host.at(50'000, [](platform::EmulatedPc& pc) { pc.keyboard().press(platform::KeyStroke::character(' ')); });
  ASSERT_EQ(run(host, &stepsAfterAKey), testing_support::exited(0));
  EXPECT_EQ(host.advanced(), 0u);
  for (const VirtualHost::Presented& shown : host.presented()) {
    if (shown.wallMicros > 100'000) {  // after the wait's own screen
      EXPECT_EQ(shown.wallMicros, atRefresh(MachineClock::refreshIndexAt(shown.wallMicros)));
    }
  }
}

// The whole show, each key wait answered after a person's pause for thought: every key is
// on the screen at once, and the show loses at most a refresh per key wait for it.
TEST(RefreshPacing, ShowsEveryKeyOfAWholeShowAtOnceAndKeepsItsSchedule) {
  constexpr uint64_t Think = 2'000'500;
  testing_support::TemporaryDirectory directory;
  directory.writeFile("Quorbel.dat", testing_support::crlfLines(40));
  VirtualHost host;
  host.answerWaits(Think, {platform::KeyStroke::character(' '), platform::KeyStroke::character(platform::EscCode),
                           platform::KeyStroke::character(' '), platform::KeyStroke::character(' ')});
  platform::EmulatedPc pc(&host);
  pc.dos().setCurrentDirectory(directory.path().string());
  ASSERT_EQ(platform::runProgram(pc, &quorbel::programEntry), testing_support::exited(0));

  ASSERT_EQ(host.keyMoments().size(), 4u) << "title, pager, logo and information waits";
  // After the information picture's key the show ends without a change to present.
  for (size_t wait = 0; wait + 1 < host.keyMoments().size(); ++wait) {
    const uint64_t key = host.keyMoments()[wait];
    EXPECT_EQ(host.firstPresentFrom(key), key) << "key wait " << wait;
  }
  EXPECT_LE(host.advanced(), 3 * RefreshMicros);
  EXPECT_LE(host.realMicros(), ShowMicros + 4 * Think);
  EXPECT_GE(host.realMicros() + 4 * RefreshMicros, ShowMicros + 4 * Think);
}

// A second Ctrl-C before the console acted on the first is the operating system's break
// request: it cuts the caption's 500 ms pause. One alone waits for the console.
TEST(RefreshPacing, ASecondCtrlCEndsTheShowWithinARefreshEvenInAPause) {
  struct Case {
    const char* name;
    int presses;
    bool withinARefresh;
  };
  for (const Case& c : {Case{"one Ctrl-C", 1, false}, Case{"two Ctrl-C", 2, true}}) {
    SCOPED_TRACE(c.name);
    testing_support::TemporaryDirectory directory;
    directory.writeFile("Quorbel.dat", testing_support::crlfLines(40));
    VirtualHost host;
    constexpr uint64_t PressedAt = testing_support::DuringFirstCaption;
    host.at(PressedAt, [presses = c.presses](platform::EmulatedPc& pc) {
      for (int i = 0; i < presses; ++i) {
        pc.pressBreakKey();
      }
    });
    platform::EmulatedPc pc(&host);
    pc.dos().setCurrentDirectory(directory.path().string());
    ASSERT_EQ(platform::runProgram(pc, &quorbel::programEntry), testing_support::exited(platform::BreakExitCode));
    if (c.withinARefresh) {
      EXPECT_LE(host.wallMicros(), PressedAt + RefreshMicros);
      EXPECT_FALSE(host.firstPresentFrom(PressedAt + 1).has_value()) << "a screen after the break";
    } else {
      // Acted on at the console's next output: the second caption, after a fade-out.
      EXPECT_GE(host.wallMicros(), PressedAt + testing_support::CaptionMicros / 2 + testing_support::FadeOutMicros);
    }
  }
}

}  // namespace
