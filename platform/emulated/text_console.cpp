// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/emulated/text_console.h"

#include "platform/emulated/emulated_pc.h"

namespace platform {

namespace {
// Turns program output into cells and cursor moves on the adapter, and keystrokes into the bytes a
// program reads. The write methods pad their text and pass it byte by byte through emit or
// emitGlyph down to put, which stores, wraps and scrolls. The cursor lives in the adapter, so
// teletype and the write methods continue from each other's position. Writes and readKey end in
// checkBreak, so a marked break takes effect only once the whole text or key is handled. start
// comes first, as it sets the attribute and the break routine.
constexpr bool isTextMode(uint8_t mode) { return mode <= 3 || mode == 7; }
}  // namespace

void TextConsole::start(HaltRoutine onBreak) {
  VgaAdapter& adapter = pc_.adapter();
  // A text screen left by an earlier program is kept; any other mode is reset. This must come
  // before the attribute is picked up from the cell under the cursor.
  if (!isTextMode(adapter.videoMode())) {
    adapter.setMode3();
  }
  textAttribute_ = attributeWithoutBlink(adapter.attribute(adapter.cursorColumn(), adapter.cursorRow()));
  onBreak_ = onBreak;
  scanCodePending_ = false;
  started_ = true;
}

void TextConsole::close() {
  if (!started_) {
    return;
  }
  // Cleared before the call out, so that a second close, even one made during that call, does
  // nothing.
  started_ = false;
  pc_.consoleClosed();
}

void TextConsole::clearScreen() {
  VgaAdapter& adapter = pc_.adapter();
  for (uint8_t row = 0; row <= BottomRow; ++row) {
    for (uint8_t column = 0; column <= WindowRightEdge; ++column) {
      // Cells are stored directly, because put would scroll the screen after the bottom-right one.
      adapter.putCell(column, row, ' ', textAttribute_);
    }
  }
  adapter.setCursorPosition(0, 0);
}

void TextConsole::gotoXY(uint8_t column, uint8_t row) {
  // Positions are 1-based; one outside the screen leaves the cursor where it was.
  if (column < 1 || row < 1 || column > WindowRightEdge + 1 || row > BottomRow + 1) {
    return;
  }
  pc_.adapter().setCursorPosition(static_cast<uint8_t>(column - 1), static_cast<uint8_t>(row - 1));
}

void TextConsole::scrollUp(uint8_t fillAttribute) {
  TextBuffer& buffer = pc_.adapter().textBuffer();
  constexpr size_t RowBytes = size_t{2} * TextColumns;
  // The move overlaps itself, so it must run upwards: each byte is read before it is overwritten.
  for (size_t i = 0; i + RowBytes < buffer.size(); ++i) {
    buffer[i] = buffer[i + RowBytes];
  }
  for (uint8_t column = 0; column <= WindowRightEdge; ++column) {
    pc_.adapter().putCell(column, BottomRow, ' ', fillAttribute);
  }
}

void TextConsole::lineFeed(uint8_t fillAttribute) {
  VgaAdapter& adapter = pc_.adapter();
  if (adapter.cursorRow() == BottomRow) {
    scrollUp(fillAttribute);
  } else {
    adapter.setCursorPosition(adapter.cursorColumn(), static_cast<uint8_t>(adapter.cursorRow() + 1));
  }
}

void TextConsole::put(uint8_t character, uint8_t attribute) {
  VgaAdapter& adapter = pc_.adapter();
  adapter.putCell(adapter.cursorColumn(), adapter.cursorRow(), character, attribute);
  // The wrap happens at once rather than at the next character, so filling the bottom-right cell
  // scrolls the screen.
  if (adapter.cursorColumn() == WindowRightEdge) {
    adapter.setCursorPosition(0, adapter.cursorRow());
    lineFeed(attribute);
  } else {
    adapter.setCursorPosition(static_cast<uint8_t>(adapter.cursorColumn() + 1), adapter.cursorRow());
  }
}

void TextConsole::emit(char character) {
  ++bytesWritten_;
  output(character, textAttribute_);
}

void TextConsole::emitGlyph(char character) {
  ++bytesWritten_;
  put(static_cast<uint8_t>(character), textAttribute_);
}

void TextConsole::output(char character, uint8_t attribute) {
  VgaAdapter& adapter = pc_.adapter();
  switch (static_cast<uint8_t>(character)) {
    case control::Bell:
      pc_.ringBell();
      break;
    case control::Backspace:
      // Only the cursor moves: the cell keeps its character, and the left edge stops it.
      if (adapter.cursorColumn() > 0) {
        adapter.setCursorPosition(static_cast<uint8_t>(adapter.cursorColumn() - 1), adapter.cursorRow());
      }
      break;
    case control::LineFeed:
      lineFeed(attribute);
      break;
    case control::CarriageReturn:
      adapter.setCursorPosition(0, adapter.cursorRow());
      break;
    default:
      put(static_cast<uint8_t>(character), attribute);
      break;
  }
}

void TextConsole::emitSpaces(int count) {
  for (int i = 0; i < count; ++i) {
    emit(' ');
  }
}

void TextConsole::emitText(const char* bytes, uint16_t length, int16_t width) {
  // Right-aligns the text: length 3 in width 5 gives two spaces, while width 0 gives -3 and so
  // none; longer text is not cut.
  emitSpaces(width - static_cast<int>(length));
  for (uint16_t i = 0; i < length; ++i) {
    emit(bytes[i]);
  }
}

void TextConsole::emitLineEnd() {
  emit(static_cast<char>(control::CarriageReturn));
  emit(static_cast<char>(control::LineFeed));
}

void TextConsole::writeText(const char* bytes, uint16_t length, int16_t width) {
  emitText(bytes, length, width);
  checkBreak();
}

void TextConsole::writeGlyphs(const char* bytes, uint16_t length, int16_t width) {
  emitSpaces(width - static_cast<int>(length));
  for (uint16_t i = 0; i < length; ++i) {
    // Bypasses output, so a bell or line feed byte is stored as a cell instead of acting.
    emitGlyph(bytes[i]);
  }
  checkBreak();
}

void TextConsole::writeChar(char character, int16_t width) {
  emitSpaces(width - 1);
  emit(character);
  checkBreak();
}

void TextConsole::writeLineEnd() {
  emitLineEnd();
  checkBreak();
}

void TextConsole::writeTextLine(const char* bytes, uint16_t length, int16_t width) {
  emitText(bytes, length, width);
  emitLineEnd();
  checkBreak();
}

uint8_t TextConsole::readKey() {
  uint8_t code = 0;
  // An extended key takes two calls: the first returns 0, the next its scan code without waiting.
  if (scanCodePending_) {
    scanCodePending_ = false;
    code = pendingScanCode_;
  } else {
    pc_.keyRead();
    Keyboard& keyboard = pc_.keyboard();
    while (!keyboard.hasKey() && !keyboard.breakMarked()) {
      pc_.waitForKey();
    }
    if (keyboard.hasKey()) {
      const KeyStroke key = keyboard.take();
      code = key.code;
      if (code == ExtendedKeyCode) {
        pendingScanCode_ = key.scanCode;
        scanCodePending_ = true;
      }
    }
  }
  checkBreak();
  return code;
}

void TextConsole::delayMs(uint16_t milliseconds) { pc_.spend(uint64_t{milliseconds} * 1000); }

void TextConsole::checkBreak() {
  Keyboard& keyboard = pc_.keyboard();
  // With no routine hooked the mark stays set, so a later hook still meets it.
  if (!keyboard.breakMarked() || onBreak_ == nullptr) {
    return;
  }
  // Cleared first, since console writes made by the halt routine check for a break too and would
  // start this again.
  keyboard.clearBreak();
  keyboard.clear();
  scanCodePending_ = false;
  emit('^');
  emit('C');
  emitLineEnd();
  onBreak_(BreakExitCode);
  dosTerminate(BreakExitCode);  // a halt routine never returns; this only guards a faulty one
}

void TextConsole::teletype(char character) {
  const VgaAdapter& adapter = pc_.adapter();
  output(character, adapter.attribute(adapter.cursorColumn(), adapter.cursorRow()));
}

}  // namespace platform
