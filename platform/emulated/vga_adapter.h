// SPDX-License-Identifier: GPL-2.0-or-later
// The VGA adapter in colour text mode 3: the DAC behind ports 3C7h/3C8h/3C9h, the
// attribute controller's colour-to-DAC map, the text buffer at B800h and the
// CRTC cursor (shape and position). Pure state: it knows nothing of time or hosts.
//
// The DAC as this adapter models it
//
//   port  write                                   read
//   3C7h  read index := value, counter := red,    DAC state: 03h if 3C7h was written
//         state := read                           last, 00h if 3C8h was                [1][2]
//   3C8h  write index := value, counter := red,   the write index                      [1]
//         state := write
//   3C9h  the counter's component of register     the counter's component of register  [1]
//         [write index] := value & 3Fh            [read index]
//         after blue: counter := red, the write   after blue: counter := red, the read
//         index moves on (255 wraps to 0)         index moves on (255 wraps to 0)
//   other ignored                                 FFh, an undriven bus
//
//   state: write index, read index (8 bits each); one red/green/blue counter, shared by
//   reads and writes and restarted by either index write; the read/write state.
//   Registers are 6 bits a component (0-63); the upper two bits of a write are lost.     [1]
//
// After mode 3 [3]: registers 0-63 hold the 64 colours of the EGA's rgbRGB scheme, bits
// 0-2 of the register number giving blue, green and red at two thirds of full scale and
// bits 3-5 the same at one third; registers 64-255 are black. The attribute controller's
// 16 palette registers send text colours 0-5 and 7 to DAC registers 0-5 and 7, colour 6
// (brown) to 14h, and the bright colours 8-15 to 38h-3Fh.
//
// [1] IBM's VGA technical reference, "Video DAC": the figure of its I/O address usage (3C8h
//     read/write, 3C7h write-only as an index and read-only as the state, 3C9h data), the
//     18-bit registers and the three accesses per register after which the index advances.
// [2] Intel 815 Graphics Controller PRM, 9.5.2 "DAC State Register": bits 1-0 read 00b
//     after a write to the write index, 11b after a write to the read index.
// [3] IBM's VGA technical reference, the default palette and DAC contents of mode 3; the
//     bits of an attribute palette register (0-2 primary blue, green, red; 3-5 secondary)
//     as Thoegersen's VGADOC lists them under 3C0h index 0-Fh.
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

// The order in which port 3C9h steps through a register's components.
enum class DacComponent : uint8_t { Red, Green, Blue };

inline constexpr uint8_t DacValueMask = 0x3F;  // 6 bits a component

using DacRegisters = std::array<DacRegister, DacRegisterCount>;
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

  // The attribute controller's palette registers after mode 3: the DAC register that shows
  // each of the 16 text colours.
  static constexpr uint8_t dacIndexForColour(uint8_t colour) {
    constexpr std::array<uint8_t, 16> paletteRegisters{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                       0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
    return paletteRegisters[colour & AttributeForegroundMask];
  }
  // What register `index` holds after mode 3.
  static constexpr DacRegister defaultDacRegister(uint8_t index);

 private:
  enum class DacMode : uint8_t { Write, Read };

  // Moves the red/green/blue counter on; true when it came back to red, so that the index
  // moves on too.
  bool advanceDacComponent();

  DacRegisters dac_{};
  TextBuffer textBuffer_{};
  uint8_t videoMode_ = 3;
  uint8_t dacWriteIndex_ = 0;
  uint8_t dacReadIndex_ = 0;
  DacComponent dacComponent_ = DacComponent::Red;
  DacMode dacMode_ = DacMode::Write;
  uint8_t cursorStart_ = ModeThreeCursorStart;
  uint8_t cursorEnd_ = ModeThreeCursorEnd;
  uint8_t cursorColumn_ = 0;
  uint8_t cursorRow_ = 0;
  PortObserver* portObserver_ = nullptr;
};

namespace default_dac {
// The EGA-compatible colours of registers 0-63: each component is a primary bit worth two
// thirds of full scale plus a secondary bit worth one third.
inline constexpr uint8_t PaletteRegisters = 64;
inline constexpr uint8_t PrimaryLevel = 42;
inline constexpr uint8_t SecondaryLevel = 21;

struct ComponentBits {
  uint8_t primary;
  uint8_t secondary;
};
inline constexpr ComponentBits RedBits{2, 5};
inline constexpr ComponentBits GreenBits{1, 4};
inline constexpr ComponentBits BlueBits{0, 3};

constexpr uint8_t level(uint8_t index, ComponentBits bits) {
  const auto isSet = [index](uint8_t bit) { return ((index >> bit) & 1) != 0; };
  return static_cast<uint8_t>((isSet(bits.primary) ? PrimaryLevel : 0) + (isSet(bits.secondary) ? SecondaryLevel : 0));
}
}  // namespace default_dac

constexpr DacRegister VgaAdapter::defaultDacRegister(uint8_t index) {
  if (index >= default_dac::PaletteRegisters) {
    return {0, 0, 0};
  }
  return {default_dac::level(index, default_dac::RedBits), default_dac::level(index, default_dac::GreenBits),
          default_dac::level(index, default_dac::BlueBits)};
}

// A 6-bit DAC value as 8 bits: the six bits, then their top two again, so that 0 stays 0,
// 63 becomes 255 and the default palette's levels come out exact (21 -> 85, 42 -> 170).
// The DAC itself is linear, and an ideal 8-bit capture of its output reads
// round(v * 255 / 63); that agrees with this at those four levels and is one step higher
// at v = 11-15 and one lower at v = 48-52, a difference no eye sees. Repeating bits needs
// no division, which keeps it cheap on every machine that draws frames.
constexpr uint8_t dacTo8Bit(uint8_t value6) {
  const auto v = static_cast<uint8_t>(value6 & DacValueMask);
  return static_cast<uint8_t>((v << 2) | (v >> 4));
}

}  // namespace platform
