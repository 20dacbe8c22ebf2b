// SPDX-License-Identifier: GPL-2.0-or-later
// The CRT-style text console: one window over the whole text screen, one text attribute for
// every write and clear, teletype-like output with wrap and scroll, BIOS key reading with
// extended keys as 0 plus scan code, pauses, and the Ctrl-Break action.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace platform {

class EmulatedPc;

class TextConsole {
 public:
  explicit TextConsole(EmulatedPc& pc) : pc_(pc) {}

  void start(HaltRoutine onBreak);
  void close();
  void unhookBreakKey() { onBreak_ = nullptr; }
  bool breakKeyHooked() const { return onBreak_ != nullptr; }
  bool started() const { return started_; }
  // Bytes written by writeText, writeGlyphs, writeChar and writeLineEnd since start-up.
  uint64_t bytesWritten() const { return bytesWritten_; }

  uint8_t textAttribute() const { return textAttribute_; }
  uint8_t windowRightEdge() const { return WindowRightEdge; }

  void clearScreen();
  void gotoXY(uint8_t column, uint8_t row);
  void writeText(const char* bytes, uint16_t length, int16_t width);
  void writeGlyphs(const char* bytes, uint16_t length, int16_t width);
  void writeChar(char character, int16_t width);
  void writeLineEnd();
  void writeTextLine(const char* bytes, uint16_t length, int16_t width);
  uint8_t readKey();
  void delayMs(uint16_t milliseconds);

  // BIOS teletype output, the path of DOS's direct console output: uses the attribute of
  // the cell under the cursor and makes no break check.
  void teletype(char character);
  // A break key marked is acted on: "^C", a line end, then the halt routine.
  void checkBreak();

 private:
  static constexpr uint8_t WindowRightEdge = TextColumns - 1;
  static constexpr uint8_t BottomRow = TextRows - 1;

  // Stores the character at the cursor and advances, wrapping and scrolling.
  void put(uint8_t character, uint8_t attribute);
  // One byte of output: control codes move the cursor, every other byte is stored.
  void output(char character, uint8_t attribute);
  void emit(char character);
  void emitGlyph(char character);
  void emitSpaces(int count);
  void emitText(const char* bytes, uint16_t length, int16_t width);
  void emitLineEnd();
  void lineFeed(uint8_t fillAttribute);
  void scrollUp(uint8_t fillAttribute);

  EmulatedPc& pc_;
  HaltRoutine onBreak_ = nullptr;
  uint8_t textAttribute_ = ModeThreeAttribute;
  uint8_t pendingScanCode_ = 0;
  bool scanCodePending_ = false;
  bool started_ = false;
  uint64_t bytesWritten_ = 0;
};

}  // namespace platform
