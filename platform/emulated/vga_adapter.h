// The VGA adapter in colour text mode 3: the DAC behind ports 3C7h/3C8h/3C9h, the
// attribute controller's colour-to-DAC map, the text buffer at B800h and the
// CRTC cursor (shape and position). Pure state: it knows nothing of time or hosts.
#pragma once

#include <array>
#include <cstdint>

#include "platform/text_mode.h"

namespace platform {

struct DacRegister {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  friend bool operator==(const DacRegister&, const DacRegister&) = default;
};

using DacRegisters = std::array<DacRegister, 256>;
using TextBuffer = std::array<uint8_t, TextBufferBytes>;

enum class PortDirection : uint8_t { Out, In };

struct PortAccess {
  PortDirection direction;
  uint16_t port;
  uint8_t value;
  friend bool operator==(const PortAccess&, const PortAccess&) = default;
};

// Sees every access to the DAC ports, in order; used by tests to check the traffic.
class PortObserver {
 public:
  virtual void onPortAccess(const PortAccess& access) = 0;

 protected:
  ~PortObserver() = default;
};

class VgaAdapter {
 public:
  VgaAdapter() { setMode3(); }

  // A fresh mode-3 screen: default DAC, blank cells in 07h, cursor 06h/07h at the top left.
  void setMode3();
  uint8_t videoMode() const { return videoMode_; }
  // Stands for whatever mode some earlier program left behind.
  void forceVideoMode(uint8_t mode) { videoMode_ = mode; }

  void writePort(uint16_t port, uint8_t value);
  uint8_t readPort(uint16_t port);
  void setPortObserver(PortObserver* observer) { portObserver_ = observer; }

  const DacRegisters& dac() const { return dac_; }
  DacRegisters& dac() { return dac_; }
  TextBuffer& textBuffer() { return textBuffer_; }
  const TextBuffer& textBuffer() const { return textBuffer_; }

  void setCursorShape(uint8_t start, uint8_t end) {
    cursorStart_ = start;
    cursorEnd_ = end;
  }
  uint8_t cursorStart() const { return cursorStart_; }
  uint8_t cursorEnd() const { return cursorEnd_; }
  bool cursorHidden() const { return (cursorStart_ & CursorHiddenBit) != 0; }

  // 0-based, as the CRTC holds it.
  void setCursorPosition(uint8_t column, uint8_t row) {
    cursorColumn_ = column;
    cursorRow_ = row;
  }
  uint8_t cursorColumn() const { return cursorColumn_; }
  uint8_t cursorRow() const { return cursorRow_; }

  uint8_t character(uint8_t column, uint8_t row) const { return textBuffer_[cellOffset(column, row)]; }
  uint8_t attribute(uint8_t column, uint8_t row) const { return textBuffer_[cellOffset(column, row) + 1]; }
  void putCell(uint8_t column, uint8_t row, uint8_t character, uint8_t attribute);

  static constexpr uint16_t cellOffset(uint8_t column, uint8_t row) {
    return static_cast<uint16_t>(2 * (row * TextColumns + column));
  }

  // The attribute controller's default map from the 16 text colours to DAC registers.
  static constexpr uint8_t dacIndexForColour(uint8_t colour) {
    constexpr std::array<uint8_t, 16> map{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    return map[colour & 0x0F];
  }
  static DacRegister defaultDacRegister(uint8_t index);

 private:
  enum class DacMode : uint8_t { Write, Read };

  DacRegisters dac_{};
  TextBuffer textBuffer_{};
  uint8_t videoMode_ = 3;
  uint8_t dacWriteIndex_ = 0;
  uint8_t dacReadIndex_ = 0;
  uint8_t dacComponent_ = 0;
  DacMode dacMode_ = DacMode::Write;
  uint8_t cursorStart_ = ModeThreeCursorStart;
  uint8_t cursorEnd_ = ModeThreeCursorEnd;
  uint8_t cursorColumn_ = 0;
  uint8_t cursorRow_ = 0;
  PortObserver* portObserver_ = nullptr;
};

// 6-bit DAC value to 8 bits, as a VGA's converter spreads it (63 -> 255, 42 -> 170).
constexpr uint8_t dacTo8Bit(uint8_t value6) {
  const auto v = static_cast<uint8_t>(value6 & 0x3F);
  return static_cast<uint8_t>((v << 2) | (v >> 4));
}

}  // namespace platform
