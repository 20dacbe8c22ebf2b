// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/headless/scripted_host.h"

#include <algorithm>

namespace headless {

// Plays scripted input into the machine from two lists, one used up by key waits and the other by
// the clock, each with an index to its next entry. Both pass their entries to deliver. At a key
// wait the observer runs before the input arrives, at a refresh after it.
ScriptedHost& ScriptedHost::atWait(Input input) {
  waitScript_.push_back(std::move(input));
  return *this;
}

ScriptedHost& ScriptedHost::atTime(uint64_t micros, Input input) {
  // upper_bound keeps entries of equal time in the order they were added. nextTimed_ counts into
  // this order, so a new entry must not land ahead of those already delivered.
  const auto later = std::upper_bound(timedScript_.begin(), timedScript_.end(), micros,
                                      [](uint64_t t, const TimedInput& entry) { return t < entry.micros; });
  timedScript_.insert(later, {micros, std::move(input)});
  return *this;
}

void ScriptedHost::deliver(platform::EmulatedPc& pc, const Input& input) {
  for (const platform::KeyStroke key : input.keys) {
    pc.keyboard().press(key);
  }
  if (input.kind == Input::Kind::BreakKey) {
    pc.pressBreakKey();
  } else if (input.kind == Input::Kind::BreakRequest) {
    pc.dos().requestBreak();
  }
}

void ScriptedHost::onRefresh(platform::EmulatedPc& pc) {
  // A loop, since several entries may have fallen due since the last refresh.
  while (nextTimed_ < timedScript_.size() && timedScript_[nextTimed_].micros <= pc.clock().nowMicros()) {
    deliver(pc, timedScript_[nextTimed_++].input);
  }
  if (refreshObserver_) {
    refreshObserver_(pc);
  }
}

void ScriptedHost::onConsoleClosed(platform::EmulatedPc& pc) {
  consoleClosed_ = true;
  if (closeObserver_) {
    closeObserver_(pc);
  }
}

bool ScriptedHost::writeStandardOutput(char character) {
  if (outputObserver_) {
    outputObserver_(character);
  }
  return false;
}

void ScriptedHost::waitForKey(platform::EmulatedPc& pc) {
  if (waitObserver_) {
    waitObserver_(pc, waitsSeen_);
  }
  ++waitsSeen_;
  // Read after the observer has run, so an answer it appends with atWait still serves this wait.
  if (nextWait_ == waitScript_.size()) {
    throw platform::InputExhausted{};
  }
  deliver(pc, waitScript_[nextWait_++]);
}

}  // namespace headless
