#include "platform/emulated/vga_adapter.h"

#include <cstddef>

namespace platform {

DacRegister VgaAdapter::defaultDacRegister(uint8_t index) {
  if (index >= 64) {
    return {0, 0, 0};
  }
  const auto bit = [index](int n) { return static_cast<uint8_t>((index >> n) & 1); };
  return {static_cast<uint8_t>(42 * bit(2) + 21 * bit(5)), static_cast<uint8_t>(42 * bit(1) + 21 * bit(4)),
          static_cast<uint8_t>(42 * bit(0) + 21 * bit(3))};
}

void VgaAdapter::setMode3() {
  videoMode_ = 3;
  for (int i = 0; i < 256; ++i) {
    dac_[static_cast<size_t>(i)] = defaultDacRegister(static_cast<uint8_t>(i));
  }
  for (size_t i = 0; i < textBuffer_.size(); i += 2) {
    textBuffer_[i] = ' ';
    textBuffer_[i + 1] = ModeThreeAttribute;
  }
  dacWriteIndex_ = dacReadIndex_ = dacComponent_ = 0;
  dacMode_ = DacMode::Write;
  cursorStart_ = ModeThreeCursorStart;
  cursorEnd_ = ModeThreeCursorEnd;
  cursorColumn_ = cursorRow_ = 0;
}

void VgaAdapter::putCell(uint8_t column, uint8_t row, uint8_t character, uint8_t attribute) {
  const uint16_t offset = cellOffset(column, row);
  textBuffer_[offset] = character;
  textBuffer_[offset + 1u] = attribute;
}

void VgaAdapter::writePort(uint16_t port, uint8_t value) {
  if (portObserver_ != nullptr) {
    portObserver_->onPortAccess({PortDirection::Out, port, value});
  }
  switch (port) {
    case 0x3C7:
      dacReadIndex_ = value;
      dacComponent_ = 0;
      dacMode_ = DacMode::Read;
      break;
    case 0x3C8:
      dacWriteIndex_ = value;
      dacComponent_ = 0;
      dacMode_ = DacMode::Write;
      break;
    case 0x3C9: {
      DacRegister& reg = dac_[dacWriteIndex_];
      const auto v = static_cast<uint8_t>(value & 0x3F);
      (dacComponent_ == 0 ? reg.red : dacComponent_ == 1 ? reg.green : reg.blue) = v;
      if (++dacComponent_ == 3) {
        dacComponent_ = 0;
        ++dacWriteIndex_;
      }
      break;
    }
    default:
      break;
  }
}

uint8_t VgaAdapter::readPort(uint16_t port) {
  uint8_t value = 0xFF;
  switch (port) {
    case 0x3C7:
      value = dacMode_ == DacMode::Read ? 0x03 : 0x00;
      break;
    case 0x3C8:
      value = dacWriteIndex_;
      break;
    case 0x3C9: {
      const DacRegister& reg = dac_[dacReadIndex_];
      value = dacComponent_ == 0 ? reg.red : dacComponent_ == 1 ? reg.green : reg.blue;
      if (++dacComponent_ == 3) {
        dacComponent_ = 0;
        ++dacReadIndex_;
      }
      break;
    }
    default:
      break;
  }
  if (portObserver_ != nullptr) {
    portObserver_->onPortAccess({PortDirection::In, port, value});
  }
  return value;
}

}  // namespace platform
