// SPDX-License-Identifier: GPL-2.0-or-later
// What the terminal can show, found once at start: its colour depth, whether it takes
// palette commands, and whether erasing fills with the current background. The presenter
// chooses its output from this alone.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/terminal/linux_console.h"
#include "frontends/terminal/terminal_answers.h"
#include "platform/emulated/frame.h"

namespace terminal {

enum class ColourDepth : uint8_t {
  None,        // no colour codes at all
  Indexed16,   // SGR 30-37 / 90-97 and 40-47 / 100-107
  Indexed256,  // xterm's cube and grey ramp
  TrueColour,  // 24-bit SGR
};

enum class PaletteControl : uint8_t {
  None,
  Osc4,          // xterm-like: OSC 4 sets a slot, OSC 104 gives them all back
  LinuxConsole,  // ESC ] P n rrggbb, reset with ESC ] R
};

// alacritty drops an OSC 4 of eight or more colours whole (its parser keeps 16
// parameters); seven is what every terminal measured takes that takes several.
inline constexpr uint8_t MostPaletteColoursPerCommand = 7;

struct TerminalCapabilities {
  // How cells are coloured when the palette is not in use, and always on the way out.
  ColourDepth depth = ColourDepth::TrueColour;
  // When set, cells use the 16 indexed colours and the palette slots follow the DAC.
  PaletteControl palette = PaletteControl::None;
  // Erased cells take the current background (terminfo "bce").
  bool erasesInBackground = false;
  // Each present is bracketed as one synchronized update (private mode 2026), so that a
  // frame never shows half drawn.
  bool synchronizedUpdates = false;
  // How many slots one OSC 4 may set: st takes only the first of several.
  uint8_t paletteColoursPerCommand = MostPaletteColoursPerCommand;
  // The terminal takes new slot colours at once but draws them only at its next screen
  // update (xterm): each palette change is followed by one.
  bool paletteDrawnLate = false;
  // SGR 90-97 also set bold, which 30-37 keep until SGR 22 or 0 (the Linux console): a
  // normal colour after a bright one needs normal intensity named.
  bool brightSetsBold = false;
  // The cursor shows in the foreground colour of the cell under it (the Linux console), so
  // it is invisible over a blank left black on black.
  bool cursorInCellColour = false;
  // A new slot colour shows only in cells drawn after it (the Linux console on a
  // framebuffer, whatever it runs on: nothing tells), or may, as far as anyone knows (a
  // terminal not known to draw it in the cells shown): each palette change is followed by
  // every cell drawn again.
  bool paletteShowsOnRedraw = false;
  // The terminal's own colours of the 16 slots, as it answered at start: what the palette
  // is given back as (a theme the user's shell set included). A slot that did not answer
  // is reset to the terminal's default.
  std::array<std::optional<Rgb16>, QueryAnswers::Slots> ownPalette{};
  // The terminal answered at start that its cursor was hidden (DECRQM for mode 25): it is
  // left hidden at the way out. Where it did not answer, the cursor is shown.
  bool cursorHiddenAtStart = false;
  // The terminal decodes UTF-8, so cells go out as code page 437's glyphs; otherwise as
  // 7-bit stand-ins (cp437::standIn), and nothing else of 80h or above is sent.
  bool utf8 = true;
  // The stand-ins may use DEC Special Graphics (ESC ( 0).
  bool decSpecialGraphics = false;
  friend bool operator==(const TerminalCapabilities&, const TerminalCapabilities&) = default;
};

// The user's --colour choice.
enum class ColourChoice : uint8_t { Auto, Palette, TrueColour, Indexed256, Indexed16, None };
std::optional<ColourChoice> parseColourChoice(std::string_view name);

// What the environment and the terminfo entry say about the terminal.
struct TerminalDescription {
  std::string term;        // TERM
  std::string colorTerm;   // COLORTERM
  bool tmux = false;       // TMUX is set: tmux runs around us, perhaps further out
  bool gnuScreen = false;  // STY is set: GNU screen runs around us, perhaps further out
  // ASCIINEMA_REC is set, as asciinema rec sets it in its child (asciinema(1)): what we
  // write is recorded, to be replayed where the terminal's palette is not, and where a
  // palette change would stay in the viewer's terminal.
  bool recorded = false;
  bool terminfoFound = false;
  int colours = -1;                    // terminfo "colors"; -1 when absent
  bool directColour = false;           // terminfo "RGB" (ncurses) or "Tc" (tmux)
  bool backgroundColourErase = false;  // terminfo "bce"
  std::string locale;                  // LC_ALL, LC_CTYPE or LANG: the first one set
  // With TERM=linux: which driver draws the console the show runs on, where that is told.
  LinuxConsoleKind linuxConsole = LinuxConsoleKind::Unknown;
};
TerminalDescription describeTerminalFromEnvironment();

// TERM names the Linux console.
bool isLinuxConsole(const TerminalDescription& terminal);

// The depth the description promises, in this order: COLORTERM truecolor/24bit, RGB or
// Tc, colors >= 256, colors >= 8; none for "dumb" or fewer colours. Inside GNU screen
// (TERM screen* with STY set, or without TMUX) COLORTERM is the outer terminal's, left in
// the environment: screen itself reads 24-bit codes wrongly, so there it counts for nothing.
ColourDepth colourDepthFor(const TerminalDescription& terminal);

// What the terminal showed of its palette at start: it answered for slots 1 and 2, was
// told new colours for both in one command and was asked again.
enum class PaletteCheck : uint8_t {
  NotMade,     // no question asked, or no palette answer to start from
  Applied,     // both slots answered with the new colours
  FirstOnly,   // only slot 1 did: the terminal takes one colour a command (st)
  NotApplied,  // a slot kept its colour or went silent
};

// Whether the queries are worth sending to this terminal: for every colour choice, since
// each gains synchronized updates where the terminal has them. The Linux console answers
// none of them, and a dumb terminal may print them.
bool needsQueries(const TerminalDescription& terminal);
// The first round of start-up queries: the 16 palette slots, XTVERSION, private modes 2026
// and 25 (DECRQM), then DA1.
std::string startupQueries();
// The second round, when both slots answered: both set to PaletteCheckColours, asked
// again, then DA2 (which terminal it is) and DA1.
std::string paletteCheckQueries();
// Slots 1 and 2 back to the colours they answered with first.
std::string paletteCheckRestore(const QueryAnswers& first);
// Near the VGA's own red and green, so the check does not flash, but unlike any
// terminal's defaults.
inline constexpr platform::Rgb8 PaletteCheckColours[2] = {{0xA9, 0x01, 0x02}, {0x01, 0xA9, 0x02}};
PaletteCheck judgePaletteCheck(const QueryAnswers& second);

// What a locale's name says of the encoding of characters: its codeset, between '.' and
// any '@' ("C.UTF-8", "de_DE.utf8"). C and POSIX name none; another name without one
// ("en_US", "de_DE@euro") stands for a set of 8 bits in glibc.
enum class LocaleCodeset : uint8_t { Unnamed, Utf8, Other };
LocaleCodeset localeCodeset(std::string_view locale);

// Whether the terminal decodes UTF-8, found by what it does: part of the first round, the
// probe writes EncodingProbeCharacter at the start of the bottom row (CUP 999;1, which a
// terminal takes as its last row: there the report is never on row 1, where it would read
// as a key, and on a shell's screen the cells are blank), asks for the cursor's place (CPR)
// and erases the cells it wrote (ECH). Echoed by a terminal, none of it reads as a key; the
// cursor is left there, where the show's start moves it anyway.
std::string encodingProbe();
// Braille's full cell, E2 A3 BF, of width 1 (Unicode's EastAsianWidth.txt: N): none of
// its bytes is a C1 control in a terminal that takes each byte as a character, where the
// three show as three (â £ ¿ in Latin-1), or two where A0h-FFh hold a set of 94.
inline constexpr char32_t EncodingProbeCharacter = U'\u28FF';

struct EncodingDecision {
  bool utf8 = true;
  bool decSpecialGraphics = false;
  std::string reason;  // for the terminal report
};
// UTF-8 where the probe's character moved the cursor one column; stand-ins where it moved
// two or three. Without such an answer the locale decides where it names a codeset, and
// UTF-8 stays, as the show always assumed, where it names none: over a remote login to a
// machine with no locale set the terminal is often UTF-8 all the same. The stand-ins use
// DEC Special Graphics where the terminal answered DA1: every terminal of the VT100 family
// has the set.
EncodingDecision chooseEncoding(const TerminalDescription& terminal, const QueryAnswers& answers);

// The capabilities chosen, and why, in a sentence for the terminal report.
struct ColourDecision {
  TerminalCapabilities capabilities;
  std::string reason;
};
// The capabilities for the user's choice; `check` matters for Auto and Palette only.
ColourDecision chooseCapabilities(ColourChoice choice, const TerminalDescription& terminal, const QueryAnswers& answers,
                                  PaletteCheck check = PaletteCheck::NotMade);

}  // namespace terminal
