// SPDX-License-Identifier: GPL-2.0-or-later
// The way out's wait for the terminal's queue, on a line and a clock of the test's own: a
// line that carries its queue is waited for until it is through, its transmitter too; one
// held by flow control, or slower than its speed says, is let go at the bound; a device
// that no longer answers is not waited for.
#include "frontends/terminal/output_drain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>

namespace {

using terminal::DrainingDevice;
using terminal::DrainOutcome;
using terminal::OutputQueue;
using Clock = DrainingDevice::Clock;
using Ms = std::chrono::milliseconds;
using Seconds = std::chrono::duration<double>;

// A line whose queue leaves at `carriedPerSecond`, whose transmitter sends its last bytes
// for `transmitterHolds` after the queue is empty, and which stops answering at the look
// numbered `lostAtLook` (counted from 1; 0: never).
struct LineForm {
  double queued;
  double carriedPerSecond;
  Ms transmitterHolds{0};
  int lostAtLook = 0;
};

class FakeLine final : public DrainingDevice {
 public:
  explicit FakeLine(const LineForm& form) : form_(form), queued_(form.queued) {}

  std::optional<OutputQueue> look() override {
    ++looks_;
    if (form_.lostAtLook != 0 && looks_ >= form_.lostAtLook) {
      return std::nullopt;
    }
    const bool transmitting = queued_ > 0 || (emptiedAt_ && clock_ < *emptiedAt_ + form_.transmitterHolds);
    return OutputQueue{static_cast<size_t>(std::ceil(queued_)), transmitting};
  }

  Clock::time_point now() override { return clock_; }

  void sleepFor(Clock::duration duration) override {
    ASSERT_GT(duration.count(), 0) << "a look without a sleep is busy waiting";
    const double carried = form_.carriedPerSecond * Seconds(duration).count();
    if (queued_ > 0 && carried >= queued_) {
      emptiedAt_ = clock_ + std::chrono::duration_cast<Clock::duration>(Seconds(queued_ / form_.carriedPerSecond));
    }
    queued_ = std::max(0.0, queued_ - carried);
    clock_ += duration;
    ++sleeps_;
  }

  Seconds elapsed() const { return clock_ - Clock::time_point{}; }
  int sleeps() const { return sleeps_; }

 private:
  LineForm form_;
  double queued_;
  Clock::time_point clock_{};
  std::optional<Clock::time_point> emptiedAt_;
  int looks_ = 0;
  int sleeps_ = 0;
};

struct DrainCase {
  const char* name;
  LineForm line;
  unsigned bitsPerSecond;
  DrainOutcome outcome;
  double fromSeconds;  // the wait ends in [from, to] on the line's clock
  double toSeconds;
};

void PrintTo(const DrainCase& row, std::ostream* out) { *out << row.name; }

class OutputDrain : public testing::TestWithParam<DrainCase> {};

TEST_P(OutputDrain, WaitsWhileTheLineCarriesItsQueueAndNoLonger) {
  const DrainCase& row = GetParam();
  FakeLine line(row.line);
  EXPECT_EQ(terminal::waitUntilSent(line, row.bitsPerSecond), row.outcome);
  EXPECT_GE(line.elapsed().count(), row.fromSeconds);
  EXPECT_LE(line.elapsed().count(), row.toSeconds);
}

// One look's interval, the lateness a look may add to any end.
constexpr double Look = std::chrono::duration<double>(terminal::DrainLookInterval).count();
// 9,600 baud at ten bits a byte.
constexpr double At9600 = 960;

const DrainCase Cases[] = {
    // 4,000 bytes take 4.17 s at 960 bytes a second.
    {"ASerialLineThatCarriesItsQueue", {4000, At9600}, 9600, DrainOutcome::Sent, 4000 / At9600, 4000 / At9600 + Look},
    {"ItsTransmitterToo", {100, At9600, Ms(20)}, 9600, DrainOutcome::Sent, 100 / At9600 + 0.02, 100 / At9600 + 0.03},
    {"ALineOfAnUnknownSpeed", {2000, At9600}, 0, DrainOutcome::Sent, 2000 / At9600, 2000 / At9600 + Look},
    // A pseudo-terminal counts nothing: no sleep at all.
    {"NothingQueued", {0, 0}, 9600, DrainOutcome::Sent, 0, 0},
    // Held by XOFF from the start: let go once it has carried nothing for half a second,
    // long before the 3.6 s its speed allows.
    {"HeldByFlowControl", {2000, 0}, 9600, DrainOutcome::GaveUp, 0.5, 0.5 + Look},
    // Slower than its speed says, but never still: let go at what the speed allows, half
    // as long again as the queue needs and half a second (4.17 s * 1.5 + 0.5 s).
    {"SlowerThanItsSpeed", {4000, 300}, 9600, DrainOutcome::GaveUp, 6.75, 6.75 + Look},
    // 4,000 bytes at 300 baud would take over two minutes: a few seconds at the most.
    {"ASlowLineWithALongQueue", {4000, 30}, 300, DrainOutcome::GaveUp, 8, 8 + Look},
    // The queue empties at once, but its transmitter never gets through: nothing changes
    // for half a second.
    {"ATransmitterThatNeverEmpties", {10, At9600, Ms(60'000)}, 9600, DrainOutcome::GaveUp, 0.5, 0.5 + 2 * Look},
    {"HungUpBeforeTheWait", {2000, At9600, Ms(0), 1}, 9600, DrainOutcome::Gone, 0, 0},
    {"HungUpDuringTheWait", {2000, At9600, Ms(0), 3}, 9600, DrainOutcome::Gone, 2 * Look, 2 * Look},
};
INSTANTIATE_TEST_SUITE_P(Lines, OutputDrain, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<DrainCase>& param) { return param.param.name; });

}  // namespace
