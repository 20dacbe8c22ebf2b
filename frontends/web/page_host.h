// SPDX-License-Identifier: GPL-2.0-or-later
// Shows the emulated PC on a web page. The machine runs on the browser's main thread and
// hands it back at every animation frame (the page suspends the machine's stack there and
// resumes it at the next frame), so the browser never waits for the show. At each frame
// the canvas shows the latest display refresh that is due by then: the show keeps the
// VGA's 70 Hz rhythm whatever the display's own rate.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frontends/common/refresh_pacing.h"
#include "frontends/raster/area_resampler.h"
#include "frontends/raster/four_by_three.h"
#include "frontends/raster/screen_raster.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/frame.h"
#include "platform/emulated/machine_host.h"
#include "platform/emulated/program_runner.h"

namespace web {

// How the canvas shows the screen: as a VGA monitor did, 4:3 (720x540, as the window and
// quorbel-render --aspect=4:3 draw it), or one square pixel per VGA pixel (720x400).
enum class Look : uint8_t { FourByThree, Square };

inline constexpr size_t PictureWidth = raster::ScreenWidth;
inline constexpr size_t pictureHeight(Look look) {
  return look == Look::FourByThree ? raster::FourByThreeHeight : raster::ScreenHeight;
}

// What the page host needs of the browser: the page implements it over requestAnimationFrame
// and a canvas, tests over a virtual display.
class Browser {
 public:
  static constexpr uint64_t NoDeadline = UINT64_MAX;

  // Gives the browser its thread until the first animation frame whose time is at or after
  // `dueMicros` (NoDeadline: none), or until the frame after input arrived if that comes
  // first. Returns that frame's time in microseconds of the page's clock.
  virtual uint64_t awaitFrame(uint64_t dueMicros) = 0;
  // The whole picture, PictureWidth x `height` pixels of red, green, blue and an opaque
  // alpha, row by row.
  virtual void drawScreen(std::span<const uint8_t> rgba, size_t height) = 0;
  virtual void beep() = 0;
  // The page's clock now, in microseconds, as awaitFrame's frame times count it.
  virtual uint64_t nowMicros() = 0;
  // The words now on the screen (one line a row, see spokenText), for a screen reader to
  // read out; given each time they change to words not given last.
  virtual void announce(const std::string& text) = 0;

 protected:
  ~Browser() = default;
};

struct ShowResult {
  enum class Ending : uint8_t {
    Exited,     // the program ended with exitCode
    Abandoned,  // the page asked for a new show before this one ended
  };
  Ending ending;
  uint8_t exitCode;
};

class PageHost final : public platform::MachineHost, private frontend::RefreshScreen {
 public:
  // Further behind the wall clock than this, the show holds still instead of racing to
  // catch up: the page was hidden, or the browser was busy.
  static constexpr uint64_t MaxLagMicros = 100'000;

  explicit PageHost(Browser& browser);

  // Plays `entry` on a fresh machine whose current directory is `directory`, returning
  // when the program has ended (its last screen stays on the canvas) or was abandoned.
  ShowResult play(const char* directory, platform::ProgramEntry entry);

  // From the page, between frames. Keys and breaks reach the running show's keyboard;
  // with no show running they are dropped.
  void press(platform::KeyStroke stroke);
  void pressBreak();
  // Ends the running show at its next frame without its exit path (a new one replaces it).
  void abandonShow() { abandonWanted_ = running_; }

  // Draws the canvas in `look` from now on, the screen on it at once.
  void setLook(Look look);
  Look look() const { return look_; }

  bool running() const { return running_; }
  // How many times the running (or last) show has waited for a key that was not yet typed,
  // each counted once its screen is on the canvas.
  uint32_t keyWaits() const { return keyWaits_; }
  // What the program wrote to standard output (a failure report); the machine showed it on
  // the screen as well.
  const std::string& standardOutput() const { return standardOutput_; }

  void onRefresh(platform::EmulatedPc& pc) override;
  void waitForKey(platform::EmulatedPc& pc) override;
  void onBell(platform::EmulatedPc& pc) override;
  void onConsoleClosed(platform::EmulatedPc& pc) override;
  bool writeStandardOutput(char character) override;
  void whileBusy(platform::EmulatedPc& pc) override;

 private:
  struct Abandoned {};

  // The show's clock at the latest frame: the page's clock less the time the show held
  // still, plus any it moved on to present a key at once.
  uint64_t showMicros() const;
  // What the refresh pacing needs: the show's clock, handing the thread to the browser,
  // and which refreshes change the canvas by blinking.
  uint64_t wallMicros() const override { return showMicros(); }
  void advanceWallClock(uint64_t micros) override;
  void sleepFor(platform::EmulatedPc& pc, uint64_t micros) override;
  std::optional<uint64_t> nextBlinkChange(const platform::Frame& frame, uint64_t refresh) const override;
  // Hands the thread to the browser until show time `dueMicros` (NoDeadline: until input);
  // leaves the show by throwing Abandoned once the page has asked for that.
  void awaitShowTime(uint64_t dueMicros);
  void holdIfFarBehind(uint64_t machineMicros);
  // Puts `frame` on the canvas unless it looks the same as what is there; rings a pending
  // bell; announces new words.
  void present(const platform::Frame& frame) override;
  void announceWords(const platform::Frame& frame);
  // Hands the browser the screen drawn last (rgb_) in the current look.
  void drawPicture();

  Browser& browser_;
  std::optional<platform::EmulatedPc> pc_;
  bool running_ = false;
  bool abandonWanted_ = false;
  uint64_t frameMicros_ = 0;
  int64_t showLeadMicros_ = 0;  // the show's clock less the page's
  frontend::RefreshPacing pacing_;
  std::optional<platform::Frame> drawnFrame_;
  bool bellPending_ = false;
  uint32_t keyWaits_ = 0;
  std::string standardOutput_;
  std::optional<platform::Frame> spokenFrame_;
  std::string spoken_;
  Look look_ = Look::FourByThree;
  raster::AreaResampler fourByThree_;
  std::array<platform::Rgb8, raster::ScreenPixels> rgb_{};
  std::vector<uint8_t> fourByThreeRgb_;
  std::vector<uint8_t> rgba_;
};

}  // namespace web
