// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/emulated/vga_adapter.h"

#include <cstddef>

#include "platform/pc.h"

namespace platform {

namespace {

// What a read of 3C7h gives: the DAC state, bits 1-0 naming the index written last.
constexpr uint8_t DacStateWriteIndexLast = 0x00;
constexpr uint8_t DacStateReadIndexLast = 0x03;
// A port that no part of the adapter answers.
constexpr uint8_t UndrivenBus = 0xFF;

// The member of a register that the red/green/blue counter points at.
constexpr uint8_t DacRegister::*componentOf(DacComponent which) {
  switch (which) {
    case DacComponent::Red:
      return &DacRegister::red;
    case DacComponent::Green:
      return &DacRegister::green;
    case DacComponent::Blue:
      break;
  }
  return &DacRegister::blue;
}

}  // namespace

// Every member is reset except the port observer, which stays attached across a mode change.
void VgaAdapter::setMode3() {
  videoMode_ = 3;
  for (size_t i = 0; i < dac_.size(); ++i) {
    dac_[i] = defaultDacRegister(static_cast<uint8_t>(i));
  }
  // A cell is a character byte followed by its attribute byte, hence the step of 2.
  for (size_t i = 0; i < textBuffer_.size(); i += 2) {
    textBuffer_[i] = ' ';
    textBuffer_[i + 1] = ModeThreeAttribute;
  }
  dacWriteIndex_ = dacReadIndex_ = 0;
  dacComponent_ = DacComponent::Red;
  dacMode_ = DacMode::Write;
  cursorStart_ = ModeThreeCursorStart;
  cursorEnd_ = ModeThreeCursorEnd;
  cursorColumn_ = cursorRow_ = 0;
}

void VgaAdapter::putCell(uint8_t column, uint8_t row, uint8_t character, uint8_t attribute) {
  // In an 80-column row, column 3 of row 1 gives 2 * (1 * 80 + 3) = 166, with the attribute at
  // 167. Nothing checks the range here, so callers must pass a cell on the screen.
  const uint16_t offset = cellOffset(column, row);
  textBuffer_[offset] = character;
  textBuffer_[offset + 1u] = attribute;
}

bool VgaAdapter::advanceDacComponent() {
  switch (dacComponent_) {
    case DacComponent::Red:
      dacComponent_ = DacComponent::Green;
      return false;
    case DacComponent::Green:
      dacComponent_ = DacComponent::Blue;
      return false;
    case DacComponent::Blue:
      break;
  }
  dacComponent_ = DacComponent::Red;
  return true;
}

void VgaAdapter::writePort(uint16_t port, uint8_t value) {
  // The observer is told first and sees the value as sent, before masking and before any state
  // changes.
  if (portObserver_ != nullptr) {
    portObserver_->onPortAccess({PortDirection::Out, port, value});
  }
  switch (port) {
    case DacReadIndexPort:
      dacReadIndex_ = value;
      // Either index write abandons a half-finished register, so the next data access starts at
      // red.
      dacComponent_ = DacComponent::Red;
      dacMode_ = DacMode::Read;
      break;
    case DacWriteIndexPort:
      dacWriteIndex_ = value;
      dacComponent_ = DacComponent::Red;
      dacMode_ = DacMode::Write;
      break;
    case DacDataPort:
      // With the write index at 5, sending 63, 0 and 7Fh sets register 5 to 63, 0 and 63; the
      // third write brings the counter back to red and moves the index to 6.
      dac_[dacWriteIndex_].*componentOf(dacComponent_) = static_cast<uint8_t>(value & DacValueMask);
      if (advanceDacComponent()) {
        ++dacWriteIndex_;
      }
      break;
    default:
      break;
  }
}

uint8_t VgaAdapter::readPort(uint16_t port) {
  uint8_t value = UndrivenBus;
  switch (port) {
    case DacReadIndexPort:
      value = dacMode_ == DacMode::Read ? DacStateReadIndexLast : DacStateWriteIndexLast;
      break;
    case DacWriteIndexPort:
      value = dacWriteIndex_;
      break;
    case DacDataPort:
      // Reads have their own index but share the counter with writes, so a data read between two
      // data writes shifts the component that the second one sets.
      value = dac_[dacReadIndex_].*componentOf(dacComponent_);
      if (advanceDacComponent()) {
        ++dacReadIndex_;
      }
      break;
    default:
      break;
  }
  // The observer is told last here because the value is known only after the read; by then a data
  // read has already moved the counter.
  if (portObserver_ != nullptr) {
    portObserver_->onPortAccess({PortDirection::In, port, value});
  }
  return value;
}

}  // namespace platform
