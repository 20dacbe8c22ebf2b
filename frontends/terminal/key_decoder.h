// Turns the bytes a terminal sends for keys into BIOS keystrokes. Pure: no clock, no I/O.
// The owner feeds every byte in order and calls expire() once pendingTimeoutMs() has
// passed without a further byte, which is how a lone Esc is told from a key sequence.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/emulated/keyboard.h"
#include "unicode/utf8.h"

namespace terminal {

struct InputEvent {
  enum class Kind : uint8_t {
    Key,      // a keystroke for the type-ahead buffer
    Break,    // Ctrl-C
    Suspend,  // Ctrl-Z
  };
  Kind kind;
  platform::KeyStroke key;

  static constexpr InputEvent keystroke(platform::KeyStroke stroke) { return {Kind::Key, stroke}; }
  static constexpr InputEvent character(uint8_t code) { return keystroke(platform::KeyStroke::character(code)); }
  static constexpr InputEvent extended(uint8_t scanCode) { return keystroke(platform::KeyStroke::extended(scanCode)); }
  static constexpr InputEvent breakKey() { return {Kind::Break, {}}; }
  static constexpr InputEvent suspend() { return {Kind::Suspend, {}}; }
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// What one byte or one expiry yields: at most two events (an Esc that turned out to stand
// alone, then the byte that followed it).
struct InputEvents {
  std::array<InputEvent, 2> items{};
  uint8_t count = 0;

  void add(InputEvent event) { items[count++] = event; }
  const InputEvent* begin() const { return items.data(); }
  const InputEvent* end() const { return items.data() + count; }
};

class KeyDecoder {
 public:
  // An Esc with nothing after it for this long is the Esc key: short enough to feel
  // instant, long enough for a terminal's sequence to arrive in one piece.
  static constexpr int LoneEscapeMs = 30;
  // An unfinished sequence this old is dropped, so that a stray prefix never eats keys.
  static constexpr int UnfinishedSequenceMs = 150;

  InputEvents feed(uint8_t byte);
  InputEvents expire();
  // How long after the last byte expire() is due, or -1 when nothing is pending.
  int pendingTimeoutMs() const;

 private:
  enum class State : uint8_t {
    Ground,
    Escape,         // ESC seen
    Csi,            // ESC [
    LinuxFunction,  // ESC [ [  (the Linux console's F1-F5)
    Ss3,            // ESC O
    ControlString,  // OSC, DCS, SOS, PM, APC: up to BEL or ESC backslash
    ControlStringEscape,
    MouseReport,  // ESC [ M and three raw bytes
    Utf8,
  };
  static constexpr size_t MaxParameterBytes = 16;

  void ground(uint8_t byte, InputEvents& events);
  void escape(uint8_t byte, InputEvents& events);
  void csi(uint8_t byte, InputEvents& events);
  void ss3(uint8_t byte, InputEvents& events);
  void utf8(uint8_t byte, InputEvents& events);
  void startSequence(State state);
  void finishCsi(uint8_t finalByte, InputEvents& events);
  uint32_t firstParameter() const;
  bool parametersArePlain() const;

  State state_ = State::Ground;
  std::array<uint8_t, MaxParameterBytes> parameters_{};
  size_t parameterLength_ = 0;
  bool sequenceMalformed_ = false;
  bool lastWasCarriageReturn_ = false;
  uint8_t rawBytesLeft_ = 0;
  utf8::Decoder utf8_;
};

}  // namespace terminal
