// SPDX-License-Identifier: GPL-2.0-or-later
// The backlog of a slow link, on a clock of the test's own: a link that keeps up is never
// held, one that refuses bytes is measured and held until it has carried its queue, and a
// device that counts its queue is believed.
#include "frontends/terminal/output_backlog.h"

#include <gtest/gtest.h>

namespace {

using terminal::OutputBacklog;
using Clock = OutputBacklog::Clock;
using std::chrono::milliseconds;

constexpr Clock::time_point Start{};

// A link of `bytesPerSecond` behind a buffer of `capacity`, written in frames of `frame`
// bytes every `every` for `frames` frames, as the host writes: what the buffer takes.
struct Link {
  double bytesPerSecond;
  double capacity;
  double queued = 0;
  Clock::time_point at = Start;

  size_t write(OutputBacklog& backlog, size_t bytes, Clock::time_point now) {
    queued = std::max(0.0, queued - bytesPerSecond * std::chrono::duration<double>(now - at).count());
    at = now;
    const auto taken = static_cast<size_t>(std::min<double>(static_cast<double>(bytes), capacity - queued));
    queued += static_cast<double>(taken);
    backlog.taken(taken, taken < bytes, now);
    return taken;
  }
};

TEST(OutputBacklog, ALinkThatTakesEverythingIsNeverHeldNorAsked) {
  OutputBacklog backlog;
  for (int frame = 0; frame < 200; ++frame) {
    backlog.taken(6000, false, Start + milliseconds(14 * frame));
  }
  EXPECT_FALSE(backlog.slow());
  EXPECT_FALSE(backlog.full(Start + milliseconds(14 * 200)));
  EXPECT_EQ(backlog.readyAt(Start), Start);
}

// 115,200 baud behind a pseudo-terminal's 18 KB: frames of 2.5 KB offered every 40 ms,
// each only once the backlog says so, as the host does.
TEST(OutputBacklog, ASlowLinkIsMeasuredAndItsQueueKeptToAboutOneFrame) {
  OutputBacklog backlog;
  Link link{11'520, 18'000};
  size_t waiting = 0;                        // bytes of the frame not yet taken
  for (int tick = 0; tick < 1000; ++tick) {  // 10 s in 10 ms ticks
    const Clock::time_point now = Start + milliseconds(10 * tick);
    if (waiting > 0) {
      waiting -= link.write(backlog, waiting, now);
    } else if (tick % 4 == 0 && !backlog.full(now)) {
      waiting = 2500 - link.write(backlog, 2500, now);
    }
  }
  ASSERT_TRUE(backlog.slow());
  EXPECT_NEAR(backlog.bytesPerSecond(), 11'520, 11'520 * 0.1);
  EXPECT_LT(link.queued, 2 * 2500) << "the link's real queue, after ten seconds";
  EXPECT_NEAR(static_cast<double>(backlog.queued(link.at)), link.queued, 1500) << "the estimate follows it";
}

TEST(OutputBacklog, AFullQueueIsReadyOnceTheLinkCarriedAllButOneRefreshOfIt) {
  OutputBacklog backlog;
  backlog.taken(1000, true, Start);
  backlog.taken(1000, true, Start + milliseconds(100));  // 10,000 bytes a second
  const Clock::time_point now = Start + milliseconds(100);
  ASSERT_TRUE(backlog.full(now));
  const size_t queued = backlog.queued(now);
  const auto ready = backlog.readyAt(now);
  EXPECT_GT(ready, now);
  EXPECT_FALSE(backlog.full(ready + milliseconds(1)));
  EXPECT_LE(backlog.queued(ready), queued);
  EXPECT_NEAR(static_cast<double>(backlog.queued(ready)), 10'000 / 70.09, 20);
}

TEST(OutputBacklog, ADeviceThatCountsItsQueueIsBelieved) {
  OutputBacklog backlog;
  backlog.reported(0, Start);
  EXPECT_FALSE(backlog.reports()) << "0 is also what a device that cannot count says";
  backlog.reported(3000, Start);
  ASSERT_TRUE(backlog.reports());
  EXPECT_TRUE(backlog.full(Start));
  EXPECT_GT(backlog.readyAt(Start), Start) << "asked again later";
  backlog.reported(100, Start + milliseconds(50));
  EXPECT_FALSE(backlog.full(Start + milliseconds(50)));
}

// 9,600 baud behind a pseudo-terminal that took 20 KB before it first refused: 20 seconds
// of frames the show has long left behind.
TEST(OutputBacklog, AQueueFarBehindIsStaleUnlessAScreenAKeyAnswersIsStillOnItsWay) {
  OutputBacklog backlog;
  Link link{960, 20'000};
  Clock::time_point now = Start;
  for (int tick = 0; tick < 400 && backlog.bytesPerSecond() == 0; ++tick) {
    now = Start + milliseconds(10 * tick);
    link.write(backlog, 250, now);
  }
  ASSERT_GT(backlog.bytesPerSecond(), 0) << "the rate is learnt from the refusals";
  ASSERT_GT(backlog.queued(now), OutputBacklog::LeftByADiscard + 2000);
  EXPECT_TRUE(backlog.stale(now, 0));
  EXPECT_FALSE(backlog.stale(now, 1)) << "an estimate cannot tell that a screen a key answers is through";

  backlog.discarded(now);
  EXPECT_LE(backlog.queued(now), OutputBacklog::LeftByADiscard) << "what the other side holds stays";
  EXPECT_FALSE(backlog.stale(now, 0)) << "a discard leaves nothing worth another";
  EXPECT_TRUE(backlog.full(now)) << "the next frame waits for what stayed";
}

TEST(OutputBacklog, ADeviceThatCountsItsQueueTellsWhetherAScreenAKeyAnswersIsThrough) {
  OutputBacklog backlog;
  backlog.taken(4000, true, Start);
  backlog.taken(960, true, Start + milliseconds(1000));  // 960 bytes a second
  backlog.taken(10'000, false, Start + milliseconds(1000));
  backlog.reported(12'000, Start + milliseconds(1000));
  const Clock::time_point now = Start + milliseconds(1000);
  const uint64_t through = backlog.takenInAll() - 12'000;
  EXPECT_TRUE(backlog.stale(now, through)) << "that screen is through";
  EXPECT_FALSE(backlog.stale(now, through + 1)) << "its last byte is still queued";
}

TEST(OutputBacklog, ADeviceThatCountsItsQueueGoesByItsLineRateUntilOneIsMeasured) {
  OutputBacklog backlog;
  backlog.taken(4000, true, Start);  // a serial driver's buffer, full
  backlog.reported(4000, Start);
  backlog.lineRate(960);
  ASSERT_EQ(backlog.bytesPerSecond(), 960);
  const auto ready = backlog.readyAt(Start);
  EXPECT_NEAR(std::chrono::duration<double>(ready - Start).count(), (4000 - 960 / 70.09) / 960, 0.01);
  backlog.lineRate(115'200);
  EXPECT_EQ(backlog.bytesPerSecond(), 960) << "a rate once known is not replaced by the line's";
}

TEST(OutputBacklog, ALinkThatKeepsUpIsNeverStale) {
  OutputBacklog backlog;
  for (int frame = 0; frame < 200; ++frame) {
    backlog.taken(6000, false, Start + milliseconds(14 * frame));
  }
  EXPECT_FALSE(backlog.stale(Start + milliseconds(14 * 200), 0));
}

}  // namespace
