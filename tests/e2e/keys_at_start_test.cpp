// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's input at the very start, on a pseudo-terminal of this machine: a key typed
// before the program sets the terminal up, or while it asks its start-up queries, is the
// show's and answers its first key wait (the title's); a terminal's answer that comes late,
// after the queries gave up waiting, and byte by byte, is never taken for keys.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "frontends/terminal/key_decoder.h"
#include "pty_relay.h"
#include "tests/support/show_fixture.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;
using testing_terminal::PtyRelay;

constexpr const char* Program = QUORBEL_PROGRAM;
// The bound of a poll, not a timing: the show reaches its pager some 13 s after its start.
constexpr milliseconds PagerLimit{90'000};
constexpr int Tries = 20;

// The pager's first page, which follows the title once its key wait is answered.
bool showsPageFrom(const testing_terminal::ScreenModel& screen, int line) {
  return screen.rowText(0).starts_with("Line " + std::to_string(line) + " ");
}

PtyRelay* startShow(std::vector<std::unique_ptr<PtyRelay>>& relays,
                    const testing_support::TemporaryDirectory& directory, std::string_view typedBeforeStart = {}) {
  relays.push_back(std::make_unique<PtyRelay>(Program, std::vector<std::string>{"--colour=none"}, directory.path(),
                                              "xterm-256color", true, PtyRelay::Redirects{}, std::nullopt,
                                              typedBeforeStart));
  return relays.back().get();
}

// Reads every relay's terminal until each shows `line` on its pager's first row, or the
// limit passes; how many did.
int pumpUntilPage(const std::vector<std::unique_ptr<PtyRelay>>& relays, int line) {
  std::vector<bool> open(relays.size(), true);
  int shown = 0;
  for (const auto due = Clock::now() + PagerLimit; Clock::now() < due;) {
    shown = 0;
    for (size_t i = 0; i < relays.size(); ++i) {
      if (showsPageFrom(relays[i]->screen(), line)) {
        ++shown;
      } else if (open[i]) {
        open[i] = relays[i]->take(size_t{64} * 1024, 1);
      }
    }
    if (shown == static_cast<int>(relays.size())) {
      break;
    }
  }
  return shown;
}

enum class Moment : uint8_t {
  BeforeStart,   // waiting in the terminal's queue before the program runs
  AtStart,       // as the program starts
  DuringQueries  // once its queries came, while it waits for their answers
};

const char* nameOf(Moment moment) {
  switch (moment) {
    case Moment::BeforeStart:
      return "TypedBeforeStart";
    case Moment::AtStart:
      return "TypedAtStart";
    case Moment::DuringQueries:
      return "TypedDuringTheQueries";
  }
  return "";
}

void PrintTo(Moment moment, std::ostream* out) { *out << nameOf(moment); }

class KeysAtStart : public testing::TestWithParam<Moment> {};

// The shows run side by side: each sleeps through its fades and uses little of a processor.
TEST_P(KeysAtStart, ReachTheTitlesKeyWaitInEveryTry) {
  testing_support::TemporaryDirectory directory;
  directory.writeFile("Quorbel.dat", testing_support::crlfLines(60));
  std::vector<std::unique_ptr<PtyRelay>> relays;
  for (int attempt = 0; attempt < Tries; ++attempt) {
    if (GetParam() == Moment::BeforeStart) {
      (void)startShow(relays, directory, " ");
      continue;
    }
    PtyRelay& relay = *startShow(relays, directory);
    for (const auto due = Clock::now() + PagerLimit;
         GetParam() == Moment::DuringQueries && relay.bytesReceived() == 0 && Clock::now() < due;) {
      (void)relay.take(size_t{64} * 1024, 10);
    }
    relay.type(" ");
  }
  EXPECT_EQ(pumpUntilPage(relays, 1), Tries) << "the others lost the key and still wait at the title";
}

INSTANTIATE_TEST_SUITE_P(Moments, KeysAtStart,
                         testing::Values(Moment::BeforeStart, Moment::AtStart, Moment::DuringQueries),
                         [](const testing::TestParamInfo<Moment>& row) { return std::string(nameOf(row.param)); });

// The relay answers no query, so the show's answers stay due. Typed at the pager, in the
// order a terminal answers, a palette answer and DA1's, byte by byte 2 to 10 ms apart, and
// then Down in one piece: taken for keys, their ESC would end the pager (Esc) before Down
// could scroll it. A try whose gaps grew past the lone Esc's wait (this machine too busy
// to wake the writer in time) is no local pty's late answer: it is tried again.
TEST(LateAnswers, ArrivingByteByByteAreNoKeys) {
  constexpr int Attempts = 10;
  constexpr std::string_view Answers = "\x1b]4;1;rgb:cdcd/0000/0000\x1b\\\x1b[?64;1;2;6;22c";
  testing_support::TemporaryDirectory directory;
  directory.writeFile("Quorbel.dat", testing_support::crlfLines(60));
  std::minstd_rand gaps(31);
  std::uniform_int_distribution<int> gapMs(2, 10);
  for (int attempt = 0; attempt < Attempts; ++attempt) {
    std::vector<std::unique_ptr<PtyRelay>> relays;
    PtyRelay& relay = *startShow(relays, directory);
    relay.type(" ");  // answers the title's wait
    ASSERT_EQ(pumpUntilPage(relays, 1), 1) << "the pager never showed";

    bool gapsKept = true;
    Clock::time_point lastByte = Clock::now();
    for (const char byte : Answers) {
      relay.type(std::string(1, byte));
      const Clock::time_point now = Clock::now();
      gapsKept = gapsKept && now - lastByte < milliseconds(terminal::KeyDecoder::LoneEscapeMs);
      lastByte = now;
      std::this_thread::sleep_for(milliseconds(gapMs(gaps)));
      (void)relay.take(size_t{64} * 1024, 0);
    }
    if (!gapsKept) {
      continue;
    }
    relay.type("\x1b[B");
    EXPECT_EQ(pumpUntilPage(relays, 2), 1) << "Down did not scroll the pager: the answer became keys\n"
                                           << relay.screen().rowText(0);
    return;
  }
  GTEST_SKIP() << "no try kept its bytes less than " << terminal::KeyDecoder::LoneEscapeMs << " ms apart";
}

}  // namespace
