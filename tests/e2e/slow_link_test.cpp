// The show over a link slower than its frames: the reader of the program's terminal takes
// about 16 KB a second, a quarter of what the title's fade-in makes in 24-bit colours. The
// show must skip the frames the link cannot carry instead of queueing them, and still end
// every fade on its last step. Only what arrives is checked, never how long it took.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frontends/terminal/frame_presenter.h"
#include "pty_relay.h"
#include "tests/support/show_bytes.h"
#include "tests/support/show_fixture.h"
#include "tests/terminal_screen_model.h"

namespace {

using testing_terminal::ModelCell;
using testing_terminal::ScreenModel;

constexpr const char* Program = QUORBEL_PROGRAM;
// xterm-256color has bce, so the program erases runs of blanks and the model must fill them.
constexpr terminal::TerminalCapabilities TrueColour{terminal::ColourDepth::TrueColour, terminal::PaletteControl::None,
                                                    true};
constexpr size_t BytesPerTick = 160;
constexpr std::chrono::milliseconds Tick{10};
#ifndef QUORBEL_SLOW_LINK_LIMIT_SECONDS  // a bound on the wait, not a timing
#define QUORBEL_SLOW_LINK_LIMIT_SECONDS 180
#endif

ModelCell visible(ModelCell cell) {
  if (cell.glyph == " ") {
    cell.foreground.reset();
  }
  return cell;
}

// Where two screens first differ, or empty when they are the same.
std::string firstDifference(const ScreenModel& a, const ScreenModel& b) {
  const auto describe = [](const ModelCell& cell) {
    const auto colour = [](const std::optional<platform::Rgb8>& rgb) {
      return rgb ? std::to_string(rgb->red) + "," + std::to_string(rgb->green) + "," + std::to_string(rgb->blue)
                 : std::string("default");
    };
    return "'" + cell.glyph + "' " + colour(cell.foreground) + " on " + colour(cell.background);
  };
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const ModelCell shown = visible(a.cell(column, row));
      const ModelCell wanted = visible(b.cell(column, row));
      if (shown != wanted) {
        return "column " + std::to_string(column + 1) + " row " + std::to_string(row + 1) + ": " + describe(shown) +
               " instead of " + describe(wanted);
      }
    }
  }
  return "";
}
bool sameScreen(const ScreenModel& a, const ScreenModel& b) { return firstDifference(a, b).empty(); }

// The screen at each of the show's four key waits and at its end, as a terminal that saw
// only that frame shows it: the last step of the fade before it, in its final colours.
std::vector<ScreenModel> screensAtTheWaits(const std::string& text) {
  testing_support::ShowRun show(text);
  std::vector<ScreenModel> screens;
  const auto keep = [&screens](platform::EmulatedPc& pc) {
    terminal::FramePresenter presenter({80, 25}, TrueColour);
    std::string out;
    presenter.present(platform::captureFrame(pc), out);
    screens.emplace_back(80, 25, true);
    screens.back().feed(out);
  };
  show.host().observeWaits([&keep](platform::EmulatedPc& pc, size_t) { keep(pc); });
  show.host().observeConsoleClosed(keep);
  show.answerEveryWait();
  show.run();
  return screens;
}

TEST(ShowOverASlowLink, SkipsStaleFramesAndEndsEveryFadeOnItsLastStep) {
  const std::string text = testing_support::crlfLines(60);
  const std::vector<ScreenModel> expected = screensAtTheWaits(text);
  ASSERT_EQ(expected.size(), 5u);
  const size_t everyFrame = testing_support::presentWholeShow(TrueColour, text).total;

  testing_support::TemporaryDirectory directory;
  directory.writeFile("Quorbel.dat", text);
  testing_terminal::PtyRelay relay(Program, {"--colour=24bit"}, directory.path(), "xterm-256color", true);
  const std::array<const char*, 4> answers{" ", "\x1b", " ", " "};
  size_t stage = 0;
  bool open = true;
  auto nextTick = std::chrono::steady_clock::now();
  const auto deadline = nextTick + std::chrono::seconds(QUORBEL_SLOW_LINK_LIMIT_SECONDS);
  while (open && std::chrono::steady_clock::now() < deadline) {
    open = relay.take(BytesPerTick, static_cast<int>(Tick.count()));
    if (stage < answers.size() && sameScreen(relay.screen(), expected[stage])) {
      relay.type(answers[stage]);  // the fade before this wait ended on its last step
      ++stage;
    }
    nextTick += Tick;
    std::this_thread::sleep_until(nextTick);
  }
  ASSERT_EQ(stage, answers.size()) << "the show stopped short of wait " << stage + 1 << ": "
                                   << firstDifference(relay.screen(), expected[stage]) << "\n"
                                   << (relay.screen().faults().empty() ? "" : relay.screen().faults().front());
  ASSERT_FALSE(open) << "the show did not end";
  EXPECT_EQ(relay.exitCode(), 0);
  EXPECT_TRUE(relay.screen().faults().empty()) << relay.screen().faults().front();
  EXPECT_TRUE(sameScreen(relay.screen(), expected.back())) << "the information picture stays";
  // Queued, every frame would have arrived; skipped, far fewer bytes did.
  EXPECT_LT(relay.bytesReceived(), everyFrame * 3 / 4) << "of " << everyFrame;
}

}  // namespace
