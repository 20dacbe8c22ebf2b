// SPDX-License-Identifier: GPL-2.0-or-later
// The machine's own time in microseconds. It only moves when the machine spends time:
// a pause, a palette port access, or a front end bringing it up to the wall clock while
// the show waits for a key. Display refreshes fall at fixed points of this time.
#pragma once

#include <cstdint>

namespace platform {

class MachineClock {
 public:
  // A VGA in text mode refreshes at about 70.086 Hz.
  static constexpr uint64_t RefreshMilliHertz = 70086;
  // What one access to a palette port costs on the ISA bus.
  static constexpr uint64_t PortAccessMicros = 1;

  uint64_t nowMicros() const { return nowMicros_; }
  // True when the advance crossed at least one display refresh. Asked at every palette
  // port access: the next refresh's start is kept rather than computed each time.
  bool advance(uint64_t micros) {
    nowMicros_ += micros;
    if (nowMicros_ < nextRefreshMicros_) {
      return false;
    }
    nextRefreshMicros_ = refreshStartMicros(refreshIndex() + 1);
    return true;
  }
  void moveTo(uint64_t micros) {
    if (micros > nowMicros_) {
      nowMicros_ = micros;
      nextRefreshMicros_ = refreshStartMicros(refreshIndex() + 1);
    }
  }

  uint64_t refreshIndex() const { return refreshIndexAt(nowMicros_); }
  static constexpr uint64_t refreshIndexAt(uint64_t micros) { return micros * RefreshMilliHertz / 1'000'000'000; }
  // The first microsecond at which refresh `index` has begun.
  static constexpr uint64_t refreshStartMicros(uint64_t index) {
    return (index * 1'000'000'000 + RefreshMilliHertz - 1) / RefreshMilliHertz;
  }

 private:
  uint64_t nowMicros_ = 0;
  uint64_t nextRefreshMicros_ = refreshStartMicros(1);
};

}  // namespace platform
