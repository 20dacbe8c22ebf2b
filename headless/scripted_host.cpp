/*
 * Feeds prepared input to an emulated PC: timed entries go out on screen refreshes, the others one
 * per key wait, both through the same delivery routine.
 */
#include "headless/scripted_host.h"

#include <algorithm>

namespace headless {

ScriptedHost& ScriptedHost::atWait(Input input) {
  waitScript_.push_back(std::move(input));
  return *this;
}

ScriptedHost& ScriptedHost::atTime(uint64_t micros, Input input) {
  // Searching past equal times keeps entries in the order added: with 10, 20, 20 held, another 20
  // goes last.
  const auto later = std::upper_bound(timedScript_.begin(), timedScript_.end(), micros,
                                      [](uint64_t t, const TimedInput& entry) { return t < entry.micros; });
  timedScript_.insert(later, {micros, std::move(input)});
  return *this;
}

void ScriptedHost::deliver(platform::EmulatedPc& pc, const Input& input) {
  switch (input.kind) {
    case Input::Kind::Keys:
      for (const platform::KeyStroke key : input.keys) {
        pc.keyboard().press(key);
      }
      break;
    case Input::Kind::BreakKey:
      pc.keyboard().markBreak();
      break;
    case Input::Kind::BreakRequest:
      pc.dos().requestBreak();
      break;
  }
}

void ScriptedHost::onRefresh(platform::EmulatedPc& pc) {
  ++refreshesSeen_;
  // One refresh delivers every entry already due, so input may arrive later than its time.
  while (nextTimed_ < timedScript_.size() && timedScript_[nextTimed_].micros <= pc.clock().nowMicros()) {
    deliver(pc, timedScript_[nextTimed_++].input);
  }
}

void ScriptedHost::waitForKey(platform::EmulatedPc& pc) {
  if (observer_) {
    observer_(pc, waitsSeen_);
  }
  ++waitsSeen_;
  // The observer and count include the wait that throws: after two scripted waits, the third
  // reports index 2, then ends here.
  if (nextWait_ == waitScript_.size()) {
    throw platform::InputExhausted{};
  }
  deliver(pc, waitScript_[nextWait_++]);
}

}  // namespace headless
