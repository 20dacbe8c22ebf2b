// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/show_bytes.h"

#include <algorithm>
#include <vector>

#include "frontends/terminal/frame_presenter.h"
#include "platform/emulated/frame.h"
#include "platform/text_mode.h"
#include "tests/support/show_fixture.h"

namespace testing_support {

namespace {

// Plays a whole show on the virtual clock and measures what its frames cost as terminal output.
// presentWholeShow sends each refresh through one presenter and sorts the bytes by what caused
// them, while screensAtTheWaits draws each wait's screen with a presenter of its own.
// linkFloorSeconds turns those screens into the least time a link of a given speed needs.
// Observers must be set before the show runs, since they fill the results during the run.
enum class Move : uint8_t { Other, Line, Page };

}  // namespace

ShowBytes presentWholeShow(const terminal::TerminalCapabilities& capabilities, const std::string& text) {
  ShowRun show(text);
  terminal::FramePresenter presenter({platform::TextColumns, platform::TextRows}, capabilities);
  ShowBytes bytes;
  std::string out;
  platform::Frame previous{};
  bool presented = false;
  Move move = Move::Other;  // what the key answered at the last wait does

  const auto present = [&](platform::EmulatedPc& pc) {
    const platform::Frame frame = platform::captureFrame(pc);
    out.clear();
    presenter.present(frame, out);
    bytes.total += out.size();
    // The fade test comes first, so a change of colours alone counts as a fade step even after a
    // pager key. Bytes that fit no branch appear only in the total. Without the presented flag the
    // first frame would be compared with an empty one.
    if (presented && frame.cells == previous.cells && frame.dac != previous.dac) {
      ++bytes.fadeSteps;
      bytes.fadeBytes += out.size();
      bytes.largestFadeStep = std::max(bytes.largestFadeStep, out.size());
    } else if (move == Move::Line) {
      bytes.lineBytes += out.size();
    } else if (move == Move::Page) {
      bytes.pageBytes += out.size();
    }
    previous = frame;
    presented = true;
  };

  // Title: a key; the pager: five lines down, five up, a page down and up, Esc; the logo
  // and the information picture: a key each.
  using headless::Input;
  std::vector<std::pair<Input, Move>> script{{Input::character(' '), Move::Other}};
  for (int i = 0; i < 5; ++i) {
    script.emplace_back(Input::extended(platform::scan::Down), Move::Line);
  }
  for (int i = 0; i < 5; ++i) {
    script.emplace_back(Input::extended(platform::scan::Up), Move::Line);
  }
  script.emplace_back(Input::extended(platform::scan::PgDn), Move::Page);
  script.emplace_back(Input::extended(platform::scan::PgUp), Move::Page);
  script.emplace_back(Input::esc(), Move::Other);
  script.emplace_back(Input::character(' '), Move::Other);
  script.emplace_back(Input::character(' '), Move::Other);
  // The script's index is also the wait number: wait 0 is the title, 1 to 10 are line moves, 11
  // and 12 page moves.
  for (const auto& [input, kind] : script) {
    show.host().atWait(input);
  }

  show.host().observeRefreshes(present);
  show.host().observeWaits([&](platform::EmulatedPc& pc, size_t waitNumber) {
    present(pc);  // the screen the wait shows ends what the previous key did
    move = waitNumber < script.size() ? script[waitNumber].second : Move::Other;
    if (move == Move::Line) {
      ++bytes.lineMoves;
    } else if (move == Move::Page) {
      ++bytes.pageMoves;
    }
  });
  show.host().observeConsoleClosed(present);
  show.run();
  return bytes;
}

std::vector<ScreenOnTheWay> screensAtTheWaits(const terminal::TerminalCapabilities& capabilities,
                                              const std::string& text) {
  ShowRun show(text);
  std::vector<ScreenOnTheWay> screens;
  platform::Frame previous{};
  uint64_t changedAt = 0;
  uint64_t cellsChangedAt = 0;
  show.host().observeRefreshes([&](platform::EmulatedPc& pc) {
    const platform::Frame frame = platform::captureFrame(pc);
    // Two times are kept because a fade moves changedAt on at each step while the characters, and
    // so cellsChangedAt, stand still.
    if (frame.cells != previous.cells) {
      cellsChangedAt = pc.clock().nowMicros();
    }
    if (frame.cells != previous.cells || frame.dac != previous.dac) {
      changedAt = pc.clock().nowMicros();
      previous = frame;
    }
  });
  const auto keep = [&](platform::EmulatedPc& pc, bool end) {
    // A new presenter has no earlier frame to build on, so the output is the complete screen, not
    // a difference from the wait before.
    terminal::FramePresenter presenter({platform::TextColumns, platform::TextRows}, capabilities);
    std::string out;
    const platform::Frame frame = platform::captureFrame(pc);
    presenter.present(frame, out);
    std::string givingBack;
    if (end) {
      presenter.release(frame, givingBack);
    }
    // Drawn since the last refresh: the wait shows it first.
    const uint64_t cellsSince = frame.cells != previous.cells ? pc.clock().nowMicros() : cellsChangedAt;
    screens.push_back(
        {testing_terminal::ScreenModel(platform::TextColumns, platform::TextRows, capabilities.erasesInBackground),
         pc.clock().nowMicros(), changedAt, cellsSince, out.size(), givingBack});
    screens.back().screen.feed(out);
  };
  show.host().observeWaits([&keep](platform::EmulatedPc& pc, size_t) { keep(pc, false); });
  show.host().observeConsoleClosed([&keep](platform::EmulatedPc& pc) { keep(pc, true); });
  show.answerEveryWait();
  show.run();
  return screens;
}

// Needs at least one screen, as it reads the last one for the schedule and the closing bytes.
double linkFloorSeconds(const std::vector<ScreenOnTheWay>& screens, double bytesPerSecond) {
  const double schedule = static_cast<double>(screens.back().micros) / 1e6;
  if (bytesPerSecond <= 0) {
    return schedule;
  }
  double floor = schedule;
  size_t fromHere = screens.back().givingBack.size();
  // Runs backwards from the last wait, so fromHere holds all that is still to be sent from each
  // stage on. The end screen adds only its givingBack, not its drawing. At 1000 bytes a second,
  // with 200 to give back, a wait at 5 s with 1000 bytes gives 6.2 s; one before it at 2 s with
  // 4000 gives 2 + 5.2 = 7.2 s, which wins over a 6 s schedule.
  for (size_t stage = screens.size() - 1; stage-- > 0;) {
    fromHere += screens[stage].bytes;
    floor = std::max(
        floor, static_cast<double>(screens[stage].cellsMicros) / 1e6 + static_cast<double>(fromHere) / bytesPerSecond);
  }
  return floor;
}

}  // namespace testing_support
