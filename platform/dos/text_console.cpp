// SPDX-License-Identifier: GPL-2.0-or-later
// The text console on the real machine: one window over the whole 80x25 screen, written
// straight into the colour text buffer (wrap, scroll, control codes), with the hardware
// cursor placed through the BIOS after every call, and keys read through int 16h, whose
// type-ahead buffer keeps keys pressed while the show is busy.
#include "platform/dos/console_break.h"
#include "platform/dos/interrupt_vectors.h"
#include "platform/dos/real_mode.h"
#include "platform/dos/service_numbers.h"
#include "platform/dos/text_screen.h"
#include "platform/pc.h"

namespace platform {
namespace {

constexpr uint8_t WindowRightEdge = TextColumns - 1;
constexpr uint8_t BottomRow = TextRows - 1;
constexpr uint16_t RowWords = TextColumns;

struct ConsoleState {
  HaltRoutine onBreak;
  uint8_t textAttribute;
  uint8_t column;  // 0-based
  uint8_t row;
  bool scanCodePending;
  uint8_t pendingScanCode;
};
ConsoleState console{};

constexpr bool isTextMode(uint8_t mode) { return mode <= 3 || mode == 7; }

uint16_t blankCell(uint8_t attribute) { return dos::highLow(attribute, ' '); }

void placeCursor() { dos::setBiosCursorPosition(console.column, console.row); }

void ringBell() {
  // Teletype output of BEL sounds the speaker and moves nothing.
  dos::Registers registers{dos::highLow(dos::video::TeletypeOutput, control::Bell), 0, 0, 0, 0, 0};
  dos::callInterrupt<dos::vector::Video>(registers);
}

void scrollUp(uint8_t fillAttribute) {
  dos::farMoveWordsDown(dos::ColourTextSegment, 0, dos::cellOffset(0, 1), RowWords * BottomRow);
  dos::farFillWords(dos::ColourTextSegment, dos::cellOffset(0, BottomRow), blankCell(fillAttribute), RowWords);
}

void lineFeed() {
  if (console.row == BottomRow) {
    scrollUp(console.textAttribute);
  } else {
    ++console.row;
  }
}

// Stores the byte with the text attribute at the cursor and advances, wrapping.
void emitGlyph(char character) {
  dos::farWriteWord({dos::cellOffset(console.column, console.row), dos::ColourTextSegment},
                    dos::highLow(console.textAttribute, static_cast<uint8_t>(character)));
  if (console.column == WindowRightEdge) {
    console.column = 0;
    lineFeed();
  } else {
    ++console.column;
  }
}

void emit(char character) {
  switch (static_cast<uint8_t>(character)) {
    case control::Bell:
      ringBell();
      break;
    case control::Backspace:
      if (console.column > 0) {
        --console.column;
      }
      break;
    case control::LineFeed:
      lineFeed();
      break;
    case control::CarriageReturn:
      console.column = 0;
      break;
    default:
      emitGlyph(character);
      break;
  }
}

void emitSpaces(int count) {
  for (int i = 0; i < count; ++i) {
    emit(' ');
  }
}

// A string right-aligned in `width` columns, never cut.
void emitText(const char* bytes, uint16_t length, int16_t width) {
  emitSpaces(width - static_cast<int>(length));
  for (uint16_t i = 0; i < length; ++i) {
    emit(bytes[i]);
  }
}

// int 16h AH=01h: is a key waiting? AH=00h: take it (AL the character, AH the scan code).
bool keyWaiting() {
  dos::Registers registers{dos::highLow(dos::keyboard::KeyAvailable, 0), 0, 0, 0, 0, 0};
  return !dos::callInterrupt<dos::vector::Keyboard>(registers).zero;
}

uint16_t takeKey() {
  dos::Registers registers{dos::highLow(dos::keyboard::ReadKey, 0), 0, 0, 0, 0, 0};
  dos::callInterrupt<dos::vector::Keyboard>(registers);
  return registers.ax;
}

void emptyKeyboardBuffer() {
  while (keyWaiting()) {
    takeKey();
  }
}

// A marked break is acted on after the call's own effect: the type-ahead is emptied, "^C"
// and a line end are shown, and the program ends with BreakExitCode.
void actOnBreak() {
  if (!dos::breakKeyMarked() || console.onBreak == nullptr) {
    return;
  }
  dos::clearBreakKey();
  emptyKeyboardBuffer();
  console.scanCodePending = false;
  emit('^');
  emit('C');
  emit('\r');
  emit('\n');
  placeCursor();
  console.onBreak(BreakExitCode);
  dosTerminate(BreakExitCode);  // a halt routine never returns; this only guards a faulty one
}

void finishOutput() {
  placeCursor();
  actOnBreak();
}

}  // namespace

void startConsole(HaltRoutine onBreak) {
  dos::Registers mode{dos::highLow(dos::video::GetMode, 0), 0, 0, 0, 0, 0};
  dos::callInterrupt<dos::vector::Video>(mode);
  if (!isTextMode(dos::lowByte(mode.ax))) {
    dos::Registers setMode{dos::highLow(dos::video::SetMode, dos::video::ColourTextMode), 0, 0, 0, 0, 0};
    dos::callInterrupt<dos::vector::Video>(setMode);
  }
  const CursorInfo cursor = videoReadCursor();
  console.column = cursor.column <= WindowRightEdge ? cursor.column : WindowRightEdge;
  console.row = cursor.row <= BottomRow ? cursor.row : BottomRow;
  const uint16_t cell = dos::farReadWord({dos::cellOffset(console.column, console.row), dos::ColourTextSegment});
  console.textAttribute = dos::highByte(cell) & 0x7F;
  console.scanCodePending = false;
  console.onBreak = onBreak;
  dos::hookBreakKey();
}

void closeConsole() { placeCursor(); }

void unhookBreakKey() { dos::unhookBreakKey(); }

void dos::actOnMarkedBreak() { actOnBreak(); }

uint8_t textAttribute() { return console.textAttribute; }
uint8_t windowRightEdge() { return WindowRightEdge; }

void clearScreen() {
  dos::farFillWords(dos::ColourTextSegment, 0, blankCell(console.textAttribute), TextCells);
  console.column = 0;
  console.row = 0;
  placeCursor();
}

void gotoXY(uint8_t column, uint8_t row) {
  if (column < 1 || row < 1 || column > WindowRightEdge + 1 || row > BottomRow + 1) {
    return;
  }
  console.column = static_cast<uint8_t>(column - 1);
  console.row = static_cast<uint8_t>(row - 1);
  placeCursor();
}

void writeText(const char* bytes, uint16_t length, int16_t width) {
  emitText(bytes, length, width);
  finishOutput();
}

void writeGlyphs(const char* bytes, uint16_t length, int16_t width) {
  emitSpaces(width - static_cast<int>(length));
  for (uint16_t i = 0; i < length; ++i) {
    emitGlyph(bytes[i]);
  }
  finishOutput();
}

void writeChar(char character, int16_t width) {
  emitSpaces(width - 1);
  emit(character);
  finishOutput();
}

void writeLineEnd() {
  emit('\r');
  emit('\n');
  finishOutput();
}

void writeTextLine(const char* bytes, uint16_t length, int16_t width) {
  emitText(bytes, length, width);
  emit('\r');
  emit('\n');
  finishOutput();
}

uint8_t readKey() {
  uint8_t code = 0;
  if (console.scanCodePending) {
    console.scanCodePending = false;
    code = console.pendingScanCode;
  } else {
    while (!keyWaiting() && !dos::breakKeyMarked()) {
      dos::waitForInterrupt();
    }
    if (!dos::breakKeyMarked()) {
      const uint16_t key = takeKey();
      code = dos::lowByte(key);
      // Extended keys come as 0 (or E0h from the enhanced keyboard's grey keys) with the
      // scan code in AH; E0h with no scan code is the character itself, typed with Alt.
      if (code == dos::keyboard::ExtendedKey ||
          (code == dos::keyboard::EnhancedExtendedKey && dos::highByte(key) != 0)) {
        code = ExtendedKeyCode;
        console.pendingScanCode = dos::highByte(key);
        console.scanCodePending = true;
      }
    }
  }
  actOnBreak();
  return code;
}

}  // namespace platform
