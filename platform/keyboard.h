// The BIOS keyboard: a type-ahead buffer of keystrokes and the Ctrl-Break flag.
// An extended key is stored as code 0 plus its scan code, as the BIOS delivers it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

struct KeyStroke {
  uint8_t code;      // character code, 0 for an extended key
  uint8_t scanCode;  // meaningful for extended keys only

  static constexpr KeyStroke character(uint8_t code) { return {code, 0}; }
  static constexpr KeyStroke extended(uint8_t scanCode) { return {0, scanCode}; }
  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// Scan codes of the extended keys the show and its front ends use.
namespace scan {
inline constexpr uint8_t Home = 71;
inline constexpr uint8_t Up = 72;
inline constexpr uint8_t PgUp = 73;
inline constexpr uint8_t Left = 75;
inline constexpr uint8_t Right = 77;
inline constexpr uint8_t End = 79;
inline constexpr uint8_t Down = 80;
inline constexpr uint8_t PgDn = 81;
inline constexpr uint8_t Ins = 82;
inline constexpr uint8_t Del = 83;
inline constexpr uint8_t F1 = 59;  // F1..F10 are 59..68
inline constexpr uint8_t F11 = 133;
inline constexpr uint8_t F12 = 134;
}  // namespace scan

inline constexpr uint8_t EscCode = 27;
inline constexpr uint8_t EnterCode = 13;

class Keyboard {
 public:
  // Far more than the BIOS's 15 keystrokes: a person typing ahead during a long fade
  // should never lose a key.
  static constexpr size_t Capacity = 256;

  // False when the buffer is full and the key was dropped.
  bool press(KeyStroke key);
  bool hasKey() const { return count_ != 0; }
  size_t pending() const { return count_; }
  KeyStroke take();
  void clear() { head_ = count_ = 0; }

  void markBreak() { breakMarked_ = true; }
  bool breakMarked() const { return breakMarked_; }
  void clearBreak() { breakMarked_ = false; }

 private:
  std::array<KeyStroke, Capacity> keys_{};
  size_t head_ = 0;
  size_t count_ = 0;
  bool breakMarked_ = false;
};

}  // namespace platform
