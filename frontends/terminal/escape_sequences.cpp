// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/terminal/escape_sequences.h"

#include <array>
#include <charconv>

namespace terminal::escape {

namespace {

constexpr std::string_view HexDigits = "0123456789abcdef";

void appendHexByte(uint8_t value, std::string& out) {
  // High nibble first, always two digits: 0x5A gives "5a" and 7 gives "07".
  out.push_back(HexDigits[value >> 4]);
  out.push_back(HexDigits[value & 0x0F]);
}

}  // namespace

void appendNumber(unsigned number, std::string& out) {
  // Ten digits hold the largest 32-bit value, 4294967295. to_chars writes no terminating zero, so
  // the end comes from result.ptr.
  std::array<char, 10> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
  out.append(digits.data(), result.ptr);
}

// The separator goes before every parameter but the first: {5, 10} with 'H' gives CSI 5;10H, and
// an empty list gives CSI and the final character alone.
void csi(std::initializer_list<unsigned> parameters, char final, std::string& out) {
  out += Csi;
  bool first = true;
  for (const unsigned parameter : parameters) {
    if (!first) {
      out.push_back(';');
    }
    appendNumber(parameter, out);
    first = false;
  }
  out.push_back(final);
}

void csiPrivate(unsigned parameter, char final, std::string& out) {
  out += Csi;
  out.push_back('?');
  appendNumber(parameter, out);
  out.push_back(final);
}

// The wire wants the row first, the reverse of the arguments: column 0, row 24 becomes CSI 25;1H.
void cursorPosition(int column, int row, std::string& out) {
  csi({static_cast<unsigned>(row + 1), static_cast<unsigned>(column + 1)}, 'H', out);
}

// A missing count means 1, which saves a byte. Terminals read 0 as 1 too, so a caller with nothing
// to move must not call this.
void cursorForward(unsigned count, std::string& out) {
  out += Csi;
  if (count != 1) {
    appendNumber(count, out);
  }
  out.push_back('C');
}

void characterSetGraphics(bool graphics, std::string& out) {
  out.push_back(Esc);
  out.push_back('(');
  out.push_back(graphics ? '0' : 'B');
}

void cursorHome(std::string& out) {
  out += Csi;
  out.push_back('H');
}

void cursorVisible(bool visible, std::string& out) { csiPrivate(CursorVisibleMode, visible ? 'h' : 'l', out); }

void synchronizedUpdate(bool begin, std::string& out) { csiPrivate(SynchronizedUpdateMode, begin ? 'h' : 'l', out); }

void resetAttributes(std::string& out) { csi({0}, 'm', out); }

// Attributes are reset first, because many terminals erase in the current background. CSI 2 J
// leaves the cursor where it is, so the move home is sent separately.
void resetAndClear(std::string& out) {
  resetAttributes(out);
  out += Csi;
  out.push_back('H');
  csi({2}, 'J', out);
}

void scrollMargins(int top, int bottom, std::string& out) {
  csi({static_cast<unsigned>(top + 1), static_cast<unsigned>(bottom + 1)}, 'r', out);
}

void resetScrollMargins(std::string& out) {
  out += Csi;
  out.push_back('r');
}

void deleteLines(unsigned count, std::string& out) { csi({count}, 'M', out); }
void insertLines(unsigned count, std::string& out) { csi({count}, 'L', out); }
void eraseCharacters(unsigned count, std::string& out) { csi({count}, 'X', out); }
// Without a parameter J means 0, from the cursor to the end; resetAndClear passes 2 for the whole
// screen.
void eraseBelow(std::string& out) {
  out += Csi;
  out.push_back('J');
}

// The sequence is complete only when the object is destroyed, so nothing else may be appended to
// the string while it lives. With no parameter collected nothing is written, as a bare CSI m would
// reset all attributes.
Sgr::~Sgr() {
  if (!empty_) {
    out_.push_back('m');
  }
}

// The introducer waits for the first parameter, which is how an unused object leaves the string
// untouched.
void Sgr::parameter(unsigned value) {
  if (empty_) {
    out_ += Csi;
    empty_ = false;
  } else {
    out_.push_back(';');
  }
  appendNumber(value, out_);
}

// The 2 after the selector announces red, green and blue: pure red as foreground is 38;2;255;0;0.
// The form in indexed() has a 5 there and a single palette number.
void Sgr::rgb(unsigned selector, const platform::Rgb8& colour) {
  parameter(selector);
  parameter(2);
  parameter(colour.red);
  parameter(colour.green);
  parameter(colour.blue);
}

void Sgr::indexed(unsigned selector, uint8_t index) {
  parameter(selector);
  parameter(5);
  parameter(index);
}

PaletteCommands::~PaletteCommands() { end(); }

// inCommand_ is above 0 exactly while a command is open, so a second call, such as the
// destructor's after a full command, adds no stray terminator.
void PaletteCommands::end() {
  if (inCommand_ > 0) {
    out_ += St;
    inCommand_ = 0;
  }
}

// A full command is closed only when another slot arrives. With a limit of 7, sixteen slots go out
// as commands of 7, 7 and 2, the last closed by the destructor.
void PaletteCommands::set(uint8_t slot, const platform::Rgb8& colour) {
  if (inCommand_ == coloursPerCommand_) {
    end();
  }
  if (inCommand_ == 0) {
    out_ += Osc;
    out_.push_back('4');
  }
  ++inCommand_;
  out_.push_back(';');
  appendNumber(slot, out_);
  out_ += ";rgb:";
  appendHexByte(colour.red, out_);
  out_.push_back('/');
  appendHexByte(colour.green, out_);
  out_.push_back('/');
  appendHexByte(colour.blue, out_);
}

void paletteSet(uint8_t slot, const Rgb16& colour, std::string& out) {
  out += Osc;
  out += "4;";
  appendNumber(slot, out);
  out.push_back(';');
  appendRgbSpecification(colour, out);
  out += St;
}

void paletteReset(std::string& out) {
  out += Osc;
  out += "104";
  out += St;
}

// The slot number is what limits the reset: without it, as in paletteReset, OSC 104 covers the
// whole palette.
void paletteSlotReset(uint8_t slot, std::string& out) {
  out += Osc;
  out += "104;";
  appendNumber(slot, out);
  out += St;
}

// The console counts exactly seven hex digits after P and then ends the sequence itself, so no St
// follows. The mask keeps the slot to one digit; a longer number would shift the colour digits.
void linuxPaletteSet(uint8_t slot, const platform::Rgb8& colour, std::string& out) {
  out += Osc;
  out.push_back('P');
  out.push_back(HexDigits[slot & 0x0F]);
  appendHexByte(colour.red, out);
  appendHexByte(colour.green, out);
  appendHexByte(colour.blue, out);
}

void linuxPaletteReset(std::string& out) {
  out += Osc;
  out.push_back('R');
}

void paletteQuery(uint8_t slot, std::string& out) {
  out += Osc;
  out += "4;";
  appendNumber(slot, out);
  out += ";?";
  out += St;
}

void versionQuery(std::string& out) {
  out += Csi;
  out += ">0q";
}

void cursorPositionQuery(std::string& out) {
  out += Csi;
  out += "6n";
}

void deviceAttributesQuery(std::string& out) {
  out += Csi;
  out.push_back('c');
}

void secondaryAttributesQuery(std::string& out) {
  out += Csi;
  out += ">c";
}

void privateModeQuery(unsigned mode, std::string& out) {
  out += Csi;
  out.push_back('?');
  appendNumber(mode, out);
  out += "$p";
}

}  // namespace terminal::escape
