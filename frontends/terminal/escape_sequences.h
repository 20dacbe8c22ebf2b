// SPDX-License-Identifier: GPL-2.0-or-later
// The escape sequences the terminal front end sends, each built by a named helper, so that
// no raw ESC [ is spelled out anywhere else. Positions are 0-based here and 1-based on the
// wire; numbers go out as plain decimal.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "frontends/terminal/x11_colour.h"
#include "platform/emulated/frame.h"

namespace terminal::escape {

inline constexpr char Esc = '\x1b';
inline constexpr std::string_view Csi = "\x1b[";  // control sequence introducer
inline constexpr std::string_view Osc = "\x1b]";  // operating system command
inline constexpr std::string_view St = "\x1b\\";  // string terminator
// CAN: ends whatever sequence is in progress, and is not shown (from any state of DEC's
// parser to its ground state: vt100.net/emu/dec_ansi_parser; console_codes(4) for Linux).
inline constexpr char Cancel = '\x18';

// For a crash handler, which cannot build strings: CAN ends any sequence a frame was cut
// off in, then the end of a synchronized update (CSI ? 2026 l), plain attributes
// (CSI 0 m), ASCII as the G0 character set again (ESC ( B, after DEC Special Graphics),
// the cursor shown (CSI ? 25 h) and a fresh line.
inline constexpr std::string_view CrashRestore = "\x18\x1b[?2026l\x1b[0m\x1b(B\x1b[?25h\r\n";

void appendNumber(unsigned number, std::string& out);
// CSI p1 ; p2 ; ... final
void csi(std::initializer_list<unsigned> parameters, char final, std::string& out);
// CSI ? p final: a private mode
void csiPrivate(unsigned parameter, char final, std::string& out);

// ---- Screen and cursor ----------------------------------------------------------------
void cursorPosition(int column, int row, std::string& out);
// CSI H: the top left, in the fewest bytes.
void cursorHome(std::string& out);
// CUF: the cursor `count` columns to the right on its row (ECMA-48, 8.3.20).
void cursorForward(unsigned count, std::string& out);
// DECTCEM, private mode 25: the cursor shown (set) or hidden (reset), xterm's ctlseqs
// (https://invisible-island.net/xterm/ctlseqs/ctlseqs.html, "DEC Private Mode Set").
inline constexpr unsigned CursorVisibleMode = 25;
void cursorVisible(bool visible, std::string& out);
// Private mode 2026: the terminal holds its picture from `begin` until the end, then shows
// everything between at once (https://gist.github.com/christianparpart/d8a62cc1ab659194337d73e399004036).
inline constexpr unsigned SynchronizedUpdateMode = 2026;
void synchronizedUpdate(bool begin, std::string& out);
// Plain attributes: the terminal's own foreground and background.
void resetAttributes(std::string& out);
// The terminal's content is unknown: plain attributes, the cursor home, every cell blank.
void resetAndClear(std::string& out);
// Scrolling affects rows top..bottom (0-based, both included); the cursor goes home.
void scrollMargins(int top, int bottom, std::string& out);
void resetScrollMargins(std::string& out);
// At the cursor's row: remove `count` lines (those below move up) or insert blank ones
// (those below move down), within the scroll margins.
void deleteLines(unsigned count, std::string& out);
void insertLines(unsigned count, std::string& out);
// Blanks `count` cells from the cursor on in the current background; the cursor stays.
void eraseCharacters(unsigned count, std::string& out);
// From the cursor to the end of the screen, in the current colours.
void eraseBelow(std::string& out);
// The G0 character set (SCS, ESC ( 0 and ESC ( B, xterm's ctlseqs: VT100): DEC Special
// Graphics, whose 5Fh-7Eh are line drawing and symbols, or ASCII.
void characterSetGraphics(bool graphics, std::string& out);

// ---- Select graphic rendition ---------------------------------------------------------
// One SGR sequence collected from parts: CSI p ; p ; ... m.
class Sgr {
 public:
  explicit Sgr(std::string& out) : out_(out) {}
  Sgr(const Sgr&) = delete;
  Sgr& operator=(const Sgr&) = delete;
  ~Sgr();
  void foregroundRgb(const platform::Rgb8& colour) { rgb(38, colour); }
  void backgroundRgb(const platform::Rgb8& colour) { rgb(48, colour); }
  void foreground256(uint8_t index) { indexed(38, index); }
  void background256(uint8_t index) { indexed(48, index); }
  // One of the 16 indexed colours: 30-37 and 90-97, 40-47 and 100-107. Never bold or dim,
  // which terminals read differently.
  void foreground16(uint8_t slot) { parameter(slot < 8 ? 30u + slot : 90u + (slot - 8u)); }
  void background16(uint8_t slot) { parameter(slot < 8 ? 40u + slot : 100u + (slot - 8u)); }
  // Neither bold nor dim (SGR 22).
  void normalIntensity() { parameter(22); }

 private:
  void parameter(unsigned value);
  void rgb(unsigned selector, const platform::Rgb8& colour);
  void indexed(unsigned selector, uint8_t index);
  std::string& out_;
  bool empty_ = true;
};

// ---- Palette --------------------------------------------------------------------------
// xterm-like terminals: OSC 4 ; slot ; rgb:RR/GG/BB ; slot ; rgb:... , at most
// `coloursPerCommand` slots a command: alacritty drops a command of eight or more whole,
// st takes only the first of several (measured in both: docs/terminal.md).
class PaletteCommands {
 public:
  PaletteCommands(std::string& out, uint8_t coloursPerCommand) : out_(out), coloursPerCommand_(coloursPerCommand) {}
  PaletteCommands(const PaletteCommands&) = delete;
  PaletteCommands& operator=(const PaletteCommands&) = delete;
  ~PaletteCommands();
  void set(uint8_t slot, const platform::Rgb8& colour);

 private:
  void end();
  std::string& out_;
  uint8_t coloursPerCommand_;
  uint8_t inCommand_ = 0;
};
// One slot in a command of its own, with 16 bits a channel: a colour given back as the
// terminal answered it.
void paletteSet(uint8_t slot, const Rgb16& colour, std::string& out);
// OSC 104: every slot back to the terminal's own colour.
void paletteReset(std::string& out);
// OSC 104 ; n: one slot back to the terminal's own colour.
void paletteSlotReset(uint8_t slot, std::string& out);
// The Linux console: ESC ] P n rrggbb (hex digits), reset with ESC ] R.
void linuxPaletteSet(uint8_t slot, const platform::Rgb8& colour, std::string& out);
void linuxPaletteReset(std::string& out);

// ---- Queries --------------------------------------------------------------------------
// OSC 4 ; slot ; ? : a terminal that keeps a palette answers with the slot's colour.
void paletteQuery(uint8_t slot, std::string& out);
// XTVERSION, CSI > 0 q: answered as DCS > | name ST.
void versionQuery(std::string& out);
// DA1, CSI c: every terminal answers, so its answer ends the wait for the others.
void deviceAttributesQuery(std::string& out);
// DA2, CSI > c: answered as CSI > kind ; version ; other c, the kind a number of the
// terminal's own (xterm's ctlseqs, "Send Device Attributes (Secondary DA)").
void secondaryAttributesQuery(std::string& out);

// DSR 6, CSI 6 n: answered with the cursor's place as CPR, CSI row ; column R (xterm's
// ctlseqs, "Device Status Report").
void cursorPositionQuery(std::string& out);
// DECRQM for a private mode, CSI ? mode $ p: answered as CSI ? mode ; value $ y (0 not
// recognised, 1 set, 2 reset, 3 and 4 permanently so), VT510 manual, DECRQM.
void privateModeQuery(unsigned mode, std::string& out);

}  // namespace terminal::escape
