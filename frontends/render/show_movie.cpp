// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/render/show_movie.h"

#include "core/show/program.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/machine_clock.h"
#include "platform/emulated/machine_host.h"
#include "platform/text_mode.h"

namespace render {

namespace {

using platform::MachineClock;

// The machine's callbacks drive the sampling: each refresh, key wait and closing of the console
// catches the movie up with the clock, and nextSample_ keeps a refresh from being recorded twice.
// The script's steps and the movie are borrowed, so both must outlive the host.
class MovieHost final : public platform::MachineHost {
 public:
  // A spacing of 0 is taken as 1, since the loop in sampleUpTo would otherwise never advance.
  MovieHost(std::span<const MovieStep> script, uint64_t sampleRefreshes, ShowMovie& movie)
      : script_(script), sampleRefreshes_(sampleRefreshes == 0 ? 1 : sampleRefreshes), movie_(movie) {}

  void onRefresh(platform::EmulatedPc& pc) override { sampleUpTo(pc); }

  void waitForKey(platform::EmulatedPc& pc) override {
    if (nextStep_ == script_.size()) {
      throw platform::InputExhausted{};
    }
    const MovieStep& step = script_[nextStep_++];
    pc.clock().moveTo(pc.clock().nowMicros() + step.holdMicros);
    // Sampled before the press, so that the frames of the hold show the screen the key has not yet
    // acted on.
    sampleUpTo(pc);
    pc.keyboard().press(step.key);
    movie_.presses.push_back({step.key, pc.clock().nowMicros()});
  }

  void onConsoleClosed(platform::EmulatedPc& pc) override { sampleUpTo(pc); }

 private:
  // The machine stood still since the last refresh it passed, so every sample point up to
  // now shows what it shows now, in the blink phase of its own refresh.
  void sampleUpTo(const platform::EmulatedPc& pc) {
    const uint64_t current = pc.clock().refreshIndex();
    if (nextSample_ > current) {
      return;
    }
    platform::Frame frame = platform::captureFrame(pc);
    // With a spacing of 4, nextSample_ at 8 and the clock in refresh 17, this records refreshes 8,
    // 12 and 16 and leaves nextSample_ at 20.
    for (; nextSample_ <= current; nextSample_ += sampleRefreshes_) {
      platform::setBlinkPhases(frame, nextSample_);
      movie_.frames.push_back({frame, MachineClock::refreshStartMicros(nextSample_)});
    }
  }

  std::span<const MovieStep> script_;
  size_t nextStep_ = 0;
  uint64_t sampleRefreshes_;
  uint64_t nextSample_ = 0;
  ShowMovie& movie_;
};

}  // namespace

ShowMovie captureShowMovie(const std::filesystem::path& dataDirectory, std::span<const MovieStep> script,
                           uint64_t sampleRefreshes) {
  ShowMovie movie{};
  // The host refers to the movie and the machine to the host, so they are declared in this order
  // and destroyed in reverse.
  MovieHost host(script, sampleRefreshes, movie);
  platform::EmulatedPc pc(&host);
  pc.dos().setCurrentDirectory(dataDirectory.string());
  movie.outcome = platform::runProgram(pc, &quorbel::programEntry);
  movie.endMicros = pc.clock().nowMicros();
  movie.finalScreen = platform::captureFrame(pc);
  return movie;
}

}  // namespace render
