// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/emulated/emulated_pc.h"

namespace platform {

// Ties the machine's parts to an optional host: key waits, bells and output go to the host when
// there is one, and break requests are delivered around waits and after DOS calls that read host
// files.
void EmulatedPc::waitForKey() {
  dos_.deliverBreakRequest();
  if (host_ == nullptr) {
    throw InputExhausted{};
  }
  host_->waitForKey(*this);
  // Catches a break requested while the host was waiting.
  dos_.deliverBreakRequest();
}

void EmulatedPc::pressBreakKey() {
  if (keyboard_.breakMarked()) {
    dos_.requestBreak();
  } else {
    keyboard_.markBreak();
  }
}

void EmulatedPc::afterServiceCall() {
  if (dos_.hostReads() == hostReadsSeen_) {
    return;
  }
  hostReadsSeen_ = dos_.hostReads();
  if (host_ != nullptr) {
    host_->whileBusy(*this);
  }
  // Runs after whileBusy, so that a break key the host has just taken in is seen in this same
  // call.
  console_.checkBreak();
  dos_.deliverBreakRequest();
}

void EmulatedPc::ringBell() {
  ++bellCount_;
  if (host_ != nullptr) {
    host_->onBell(*this);
  }
}

void EmulatedPc::consoleClosed() {
  if (host_ != nullptr) {
    host_->onConsoleClosed(*this);
  }
}

void EmulatedPc::writeStandardOutput(char character) {
  if (host_ != nullptr && host_->writeStandardOutput(character)) {
    return;
  }
  if (standardOutputRedirected_) {
    capturedStandardOutput_.push_back(character);
    return;
  }
  console_.teletype(character);
}

}  // namespace platform
