// SPDX-License-Identifier: GPL-2.0-or-later
// The web page's host on a virtual display: the machine paced by animation frames at
// various rates, sleeping while nothing changes, holding still after a gap, abandoned.
#include "frontends/web/page_host.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/show/program.h"
#include "platform/pc.h"
#include "platform/text_mode.h"
#include "tests/support/show_fixture.h"
#include "tests/support/show_schedule.h"

namespace {

using testing_support::ShowMicros;
using web::Browser;

// A display refreshing at `hertz` whose frames fall at whole multiples of its period from 0,
// with a person at it: `atFrame` is called at every frame and may type, and returns true
// when it did (the page wakes the machine then).
class VirtualDisplay final : public Browser {
 public:
  struct Sample {
    uint64_t micros;
    uint64_t canvas;  // a digest of what the canvas shows in that frame
  };
  using Person = std::function<bool(VirtualDisplay&, uint64_t frameMicros)>;

  VirtualDisplay(uint64_t hertz, Person person) : hertz_(hertz), person_(std::move(person)) {}

  uint64_t awaitFrame(uint64_t dueMicros) override {
    ++awaits_;
    busyLooks_ = 0;
    while (true) {
      if (frame_ >= 0) {
        samples_.push_back({now(), canvas_});
      }
      ++frame_;
      if (now() > gapAt_ && gapMicros_ > 0) {
        skip(gapMicros_);  // the page was hidden: no frames at all for a while
        gapMicros_ = 0;
      }
      if (now() > LongestShowMicros) {
        host_->abandonShow();  // the show would never end: give up
        return now();
      }
      const bool typed = person_(*this, now());
      if (typed || now() >= dueMicros) {
        return now();
      }
    }
  }
  void drawScreen(std::span<const uint8_t> rgba, size_t height) override {
    EXPECT_EQ(rgba.size(), web::PictureWidth * height * 4);
    height_ = height;
    // FNV-1a over a spread of the bytes: every colour change touches many of them.
    uint64_t digest = 1469598103934665603u;
    for (size_t i = 0; i < rgba.size(); i += 31) {
      digest = (digest ^ rgba[i]) * 1099511628211u;
    }
    canvas_ = digest;
    ++draws_;
  }
  void beep() override {}
  // Between frames the machine works: each look at the clock finds it 1 ms later.
  uint64_t nowMicros() override { return now() + 1000 * ++busyLooks_; }
  void announce(const std::string& text) override { announced_.push_back(text); }

  void attach(web::PageHost& host) { host_ = &host; }
  web::PageHost& host() { return *host_; }
  void hideAt(uint64_t micros, uint64_t forMicros) {
    gapAt_ = micros;
    gapMicros_ = forMicros;
  }

  uint64_t now() const { return static_cast<uint64_t>(frame_) * 1'000'000 / hertz_; }
  const std::vector<Sample>& samples() const { return samples_; }
  uint32_t awaits() const { return awaits_; }
  uint32_t draws() const { return draws_; }
  size_t height() const { return height_; }
  const std::vector<std::string>& announced() const { return announced_; }

 private:
  static constexpr uint64_t LongestShowMicros = 120'000'000;

  void skip(uint64_t micros) { frame_ += static_cast<int64_t>(micros * hertz_ / 1'000'000); }

  uint64_t hertz_;
  Person person_;
  web::PageHost* host_ = nullptr;
  int64_t frame_ = -1;
  uint64_t canvas_ = 0;
  uint64_t gapAt_ = 0;
  uint64_t gapMicros_ = 0;
  uint32_t awaits_ = 0;
  uint32_t draws_ = 0;
  size_t height_ = 0;
  uint64_t busyLooks_ = 0;
  std::vector<Sample> samples_;
  std::vector<std::string> announced_;
};

// Presses each key at its moment of the wall clock, whatever the show is doing then; the
// moments fall inside the title, viewer, logo and information waits of the show.
struct TimedKey {
  uint64_t micros;
  platform::KeyStroke key;
};
constexpr std::array<TimedKey, 4> KeysThroughTheShow{{
    {12'000'000, platform::KeyStroke::character(' ')},
    {15'000'000, platform::KeyStroke::character(platform::EscCode)},
    {22'500'000, platform::KeyStroke::character(' ')},
    {25'500'000, platform::KeyStroke::character(' ')},
}};

VirtualDisplay::Person typing(std::vector<TimedKey> keys) {
  return [keys = std::move(keys), next = size_t{0}](VirtualDisplay& display, uint64_t micros) mutable {
    bool typed = false;
    while (next < keys.size() && keys[next].micros <= micros) {
      display.host().press(keys[next++].key);
      typed = true;
    }
    return typed;
  };
}

struct Played {
  std::unique_ptr<VirtualDisplay> display;
  std::unique_ptr<web::PageHost> host;
  web::ShowResult result;
};

struct Gap {
  uint64_t at = 0;
  uint64_t micros = 0;
};

Played play(uint64_t hertz, VirtualDisplay::Person person, const std::string& directory,
            platform::ProgramEntry entry = &quorbel::programEntry, Gap gap = {}) {
  auto display = std::make_unique<VirtualDisplay>(hertz, std::move(person));
  auto host = std::make_unique<web::PageHost>(*display);
  display->attach(*host);
  display->hideAt(gap.at, gap.micros);
  const web::ShowResult result = host->play(directory.c_str(), entry);
  return {std::move(display), std::move(host), result};
}

// Types the keys, and leaves the show at `leaveAt` (as a page does for a newly dropped file).
VirtualDisplay::Person typingThenLeaving(std::vector<TimedKey> keys, uint64_t leaveAt) {
  return [typist = typing(std::move(keys)), leaveAt, left = false](VirtualDisplay& display, uint64_t micros) mutable {
    if (!left && micros >= leaveAt && display.host().running()) {
      display.host().abandonShow();
      left = true;
      return true;
    }
    return typist(display, micros);
  };
}

// Up to the title's key wait (about 10.6 s in): the fade-out, both captions with their fast
// fade-ins and the title's slow fade-in.
constexpr uint64_t PastTheTitle = 11'500'000;

class PageHostShow : public testing::Test {
 protected:
  void SetUp() override { directory_.writeFile("Quorbel.dat", testing_support::crlfLines(40)); }
  std::string directory() const { return directory_.path().string(); }
  Played playToTheTitle(uint64_t hertz, uint64_t keysLater = 0, Gap gap = {}) {
    return play(hertz, typingThenLeaving({}, PastTheTitle + keysLater), directory(), &quorbel::programEntry, gap);
  }

 private:
  testing_support::TemporaryDirectory directory_;
};

// The screens of `later` match those of `earlier` shown `shift` µs before, frame by frame
// wherever both displays have a frame at those moments.
void expectSameScreens(const VirtualDisplay& earlier, const VirtualDisplay& later, uint64_t shift) {
  size_t compared = 0;
  size_t next = 0;
  const auto& samples = later.samples();
  for (const VirtualDisplay::Sample& sample : earlier.samples()) {
    while (next < samples.size() && samples[next].micros < sample.micros + shift) {
      ++next;
    }
    if (next == samples.size()) {
      break;
    }
    if (samples[next].micros != sample.micros + shift) {
      continue;
    }
    ASSERT_EQ(samples[next].canvas, sample.canvas) << "the screens differ at " << sample.micros << " µs";
    ++compared;
  }
  EXPECT_GT(compared, 500u);
}

TEST_F(PageHostShow, ShowsTheSameScreenAtTheSameMomentWhateverTheDisplaysRate) {
  // Every frame of a 60 Hz display falls on one of a 120 Hz display.
  const Played sixty = playToTheTitle(60);
  const Played hundredTwenty = playToTheTitle(120);
  EXPECT_EQ(sixty.result.ending, web::ShowResult::Ending::Abandoned);
  EXPECT_EQ(sixty.host->keyWaits(), 1u);
  EXPECT_EQ(hundredTwenty.host->keyWaits(), 1u);
  expectSameScreens(*sixty.display, *hundredTwenty.display, 0);
}

TEST_F(PageHostShow, KeepsTheShowsDesignedLengthAndPresentsNoFasterThanTheVga) {
  constexpr uint64_t Hertz = 144;
  const Played played = play(Hertz, typing({KeysThroughTheShow.begin(), KeysThroughTheShow.end()}), directory());
  EXPECT_EQ(played.result.ending, web::ShowResult::Ending::Exited);
  EXPECT_EQ(played.result.exitCode, 0);
  EXPECT_EQ(played.host->keyWaits(), 4u);
  // The last key comes at 25.5 s, and the information picture's line ends take no time
  // after it; the show's own length without its key waits lies inside that.
  const uint64_t end = played.display->now();
  EXPECT_GE(end, KeysThroughTheShow.back().micros);
  EXPECT_LE(end, KeysThroughTheShow.back().micros + 2'000'000 / Hertz);
  EXPECT_GT(end, ShowMicros);
  EXPECT_LE(played.display->draws(), end * 71 / 1'000'000) << "more screens than the VGA refreshes";
}

// What a screen reader hears: each screen's words once, as the screen comes up, and none of
// the pictures' drawing.
TEST_F(PageHostShow, AnnouncesTheWordsOfEachScreenOnceAsItComesUp) {
  const Played played = play(144, typing({KeysThroughTheShow.begin(), KeysThroughTheShow.end()}), directory());
  ASSERT_EQ(played.result.ending, web::ShowResult::Ending::Exited);
  const std::vector<std::string>& heard = played.display->announced();
  ASSERT_EQ(heard.size(), 6u);
  EXPECT_EQ(heard[0], "Quorbel Online Emag....\n");
  EXPECT_EQ(heard[1], "....Coming Soon...\n");
  EXPECT_NE(heard[2].find('\n'), std::string::npos) << "the title's words";
  EXPECT_TRUE(heard[3].starts_with("Line 1\nLine 2\n")) << heard[3];
  EXPECT_NE(heard[5].find("Thank you for watching, and see you all in issue 1!\n"), std::string::npos) << heard[5];
  for (const std::string& words : heard) {
    for (const char* drawn : {"\xe2\x96\x88", "\xe2\x96\x91", "\xe2\x96\x80"}) {
      EXPECT_EQ(words.find(drawn), std::string::npos) << "a picture's drawing in: " << words;
    }
  }
}

// A line step in the pager says the one line that came into view, not the page again.
TEST_F(PageHostShow, AnnouncesOnlyTheLineALineStepBringsIntoView) {
  const Played played = play(60,
                             typing({{12'000'000, platform::KeyStroke::character(' ')},
                                     {14'000'000, platform::KeyStroke::extended(platform::scan::Down)},
                                     {14'500'000, platform::KeyStroke::extended(platform::scan::Up)},
                                     {15'000'000, platform::KeyStroke::character(platform::EscCode)},
                                     {22'500'000, platform::KeyStroke::character(' ')},
                                     {25'500'000, platform::KeyStroke::character(' ')}}),
                             directory());
  ASSERT_EQ(played.result.ending, web::ShowResult::Ending::Exited);
  const std::vector<std::string>& heard = played.display->announced();
  ASSERT_GE(heard.size(), 6u);
  EXPECT_TRUE(heard[3].starts_with("Line 1\nLine 2\n")) << heard[3];
  EXPECT_EQ(heard[4], "Line 24\n");
  EXPECT_EQ(heard[5], "Line 1\n");
}

// The canvas shows the 4:3 look unless asked for square pixels, and changes look at once.
TEST_F(PageHostShow, DrawsTheFourByThreeLookUnlessToldSquareAndRedrawsOnAChange) {
  Played played = playToTheTitle(60);
  EXPECT_EQ(played.display->height(), 540u);
  const uint32_t draws = played.display->draws();
  played.host->setLook(web::Look::Square);
  EXPECT_EQ(played.display->draws(), draws + 1);
  EXPECT_EQ(played.display->height(), 400u);
  played.host->setLook(web::Look::FourByThree);
  EXPECT_EQ(played.display->height(), 540u);
}

TEST_F(PageHostShow, HoldsStillWhileThePageIsHiddenInsteadOfRacingToCatchUp) {
  constexpr Gap Hidden{800'000, 5'000'000};  // during the first fade-out
  // A display fast enough to show every refresh, to look the hidden page's screens up in.
  const Played shown = playToTheTitle(1200);
  const Played hidden = playToTheTitle(60, Hidden.micros, Hidden);
  EXPECT_EQ(hidden.host->keyWaits(), 1u);
  // After the gap the hidden page goes on from where it stood: it shows what the other
  // showed 5 s earlier, give or take a frame and the rest of the pause it was in then.
  constexpr uint64_t Slack = 80'000;
  size_t after = 0;
  size_t matched = 0;
  for (const VirtualDisplay::Sample& sample : hidden.display->samples()) {
    if (sample.micros < Hidden.at + Hidden.micros) {
      continue;
    }
    ++after;
    for (const VirtualDisplay::Sample& earlier : shown.display->samples()) {
      if (earlier.micros + Hidden.micros + Slack >= sample.micros &&
          earlier.micros + Hidden.micros <= sample.micros + Slack && earlier.canvas == sample.canvas) {
        ++matched;
        break;
      }
    }
  }
  EXPECT_GT(after, 500u);
  EXPECT_EQ(matched, after);
}

// A screen with one blinking cell that waits for a key, for the sleeping tests.
[[noreturn]] void blinkingCellUntilKey() {
  constexpr std::array<uint8_t, 2> Cell{'*', platform::AttributeBlinkBit | 0x0F};
  platform::videoSetCursorShape(platform::CursorHiddenBit, platform::CursorHiddenBit);
  platform::copyToColourTextBuffer(Cell.data(), Cell.size());
  (void)platform::readKey();
  platform::dosTerminate(0);
}

[[noreturn]] void stillScreenUntilKey() {
  platform::videoSetCursorShape(platform::CursorHiddenBit, platform::CursorHiddenBit);
  (void)platform::readKey();
  platform::dosTerminate(0);
}

TEST(PageHost, SleepsThroughAKeyWaitUntilInputWhenNothingBlinks) {
  const Played played = play(60, typing({{3'000'000, platform::KeyStroke::character(' ')}}), ".", &stillScreenUntilKey);
  EXPECT_EQ(played.result.exitCode, 0);
  // The first frame, the wait's one sleep until the key, and nothing between.
  EXPECT_LE(played.display->awaits(), 2u);
  EXPECT_GE(played.display->now(), 3'000'000u);
}

TEST(PageHost, WakesOnlyAtTheBlinkChangesOfABlinkingScreen) {
  const Played played =
      play(60, typing({{3'000'000, platform::KeyStroke::character(' ')}}), ".", &blinkingCellUntilKey);
  EXPECT_EQ(played.result.exitCode, 0);
  // A change every 16 refreshes of 70.086 Hz: 13 in 3 s, each drawn once.
  EXPECT_GE(played.display->draws(), 12u);
  EXPECT_LE(played.display->draws(), 15u);
  EXPECT_LE(played.display->awaits(), 16u);
}

TEST_F(PageHostShow, AbandonsARunningShowAtItsNextFrameAndPlaysTheNextAnew) {
  constexpr uint64_t LeaveAt = 2'000'000;  // during the first caption
  VirtualDisplay display(60, typingThenLeaving({{3'000'000, platform::KeyStroke::character(' ')}}, LeaveAt));
  web::PageHost host(display);
  display.attach(host);
  const web::ShowResult abandoned = host.play(directory().c_str(), &quorbel::programEntry);
  EXPECT_EQ(abandoned.ending, web::ShowResult::Ending::Abandoned);
  EXPECT_FALSE(host.running());
  EXPECT_LE(display.now(), LeaveAt + 1'000'000 / 60);

  const web::ShowResult next = host.play(directory().c_str(), &stillScreenUntilKey);
  EXPECT_EQ(next.ending, web::ShowResult::Ending::Exited);
  EXPECT_EQ(host.keyWaits(), 1u) << "the new show found a key typed before it began";
}

// A text file of 40 lines and then 3 GiB of zeros, sparse: one line whose dropped tail the
// loader reads to its end. At the display's 1 ms a look, the loading lasts some 48 s of its
// clock, and the title's fade-out before it less than 10 s.
class PageHostLoadingAHugeFile : public testing::Test {
 protected:
  static constexpr uint64_t WhileLoading = PastTheTitle + 10'000'000;

  void SetUp() override {
    directory_.writeFile("Quorbel.dat", testing_support::crlfLines(40));
    std::filesystem::resize_file(directory_.path() / "Quorbel.dat", uintmax_t{3} << 30);
  }
  // Space answers the title's wait; the page acts once the loader has begun.
  Played playActingWhileLoading(const std::function<void(web::PageHost&)>& act) const {
    return play(
        60,
        [act, typed = false, acted = false](VirtualDisplay& display, uint64_t micros) mutable {
          if (!typed && micros >= PastTheTitle) {
            display.host().press(platform::KeyStroke::character(' '));
            typed = true;
            return true;
          }
          if (!acted && micros >= WhileLoading) {
            act(display.host());
            acted = true;
            return true;
          }
          return false;
        },
        directory_.path().string());
  }

 private:
  testing_support::TemporaryDirectory directory_;
};

TEST_F(PageHostLoadingAHugeFile, TakesABreakBetweenTheLoadersReads) {
  const Played played = playActingWhileLoading([](web::PageHost& host) { host.pressBreak(); });
  EXPECT_EQ(played.result.ending, web::ShowResult::Ending::Exited);
  EXPECT_EQ(played.result.exitCode, 255);
  EXPECT_EQ(played.host->keyWaits(), 1u) << "the break waited for the viewer's page";
}

TEST_F(PageHostLoadingAHugeFile, IsAbandonedForANewFileBetweenTheLoadersReads) {
  const Played played = playActingWhileLoading([](web::PageHost& host) { host.abandonShow(); });
  EXPECT_EQ(played.result.ending, web::ShowResult::Ending::Abandoned);
  EXPECT_EQ(played.host->keyWaits(), 1u) << "the show was left only at the viewer's page";
}

[[noreturn]] void reportAndFail() {
  for (const char character : std::string_view("Runtime error 002\r\n")) {
    platform::dosWriteStandardOutput(character);
  }
  platform::dosTerminate(2);
}

TEST(PageHost, KeepsWhatTheProgramWroteToStandardOutputAndShowsItOnTheScreenToo) {
  const Played played = play(60, typing({}), ".", &reportAndFail);
  EXPECT_EQ(played.result.ending, web::ShowResult::Ending::Exited);
  EXPECT_EQ(played.result.exitCode, 2);
  EXPECT_EQ(played.host->standardOutput(), "Runtime error 002\r\n");
  EXPECT_EQ(played.display->draws(), 2u) << "the fresh screen, then the one with the report";
}

TEST(PageHost, DropsKeysAndBreaksWhenNoShowIsRunning) {
  const Played played = play(60, typing({}), ".", &reportAndFail);
  played.host->press(platform::KeyStroke::character(' '));
  played.host->pressBreak();
  // Nobody types for the next show: it waits until the display gives up on it.
  const web::ShowResult next = played.host->play(".", &stillScreenUntilKey);
  EXPECT_EQ(next.ending, web::ShowResult::Ending::Abandoned) << "a key from before the show reached it";
}

}  // namespace
