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
  // framebuffer, whatever it runs on: nothing tells): each palette change is followed by
  // every cell drawn again.
  bool paletteShowsOnRedraw = false;
  // The terminal's own colours of the 16 slots, as it answered at start: what the palette
  // is given back as (a theme the user's shell set included). A slot that did not answer
  // is reset to the terminal's default.
  std::array<std::optional<Rgb16>, QueryAnswers::Slots> ownPalette{};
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
  bool terminfoFound = false;
  int colours = -1;                    // terminfo "colors"; -1 when absent
  bool directColour = false;           // terminfo "RGB" (ncurses) or "Tc" (tmux)
  bool backgroundColourErase = false;  // terminfo "bce"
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
// The first round of start-up queries: the 16 palette slots, XTVERSION, private mode 2026
// (DECRQM), then DA1.
std::string startupQueries();
// The second round, when both slots answered: both set to PaletteCheckColours, asked
// again, then DA1.
std::string paletteCheckQueries();
// Slots 1 and 2 back to the colours they answered with first.
std::string paletteCheckRestore(const QueryAnswers& first);
// Near the VGA's own red and green, so the check does not flash, but unlike any
// terminal's defaults.
inline constexpr platform::Rgb8 PaletteCheckColours[2] = {{0xA9, 0x01, 0x02}, {0x01, 0xA9, 0x02}};
PaletteCheck judgePaletteCheck(const QueryAnswers& second);

// The capabilities chosen, and why, in a sentence for the terminal report.
struct ColourDecision {
  TerminalCapabilities capabilities;
  std::string reason;
};
// The capabilities for the user's choice; `check` matters for Auto and Palette only.
ColourDecision chooseCapabilities(ColourChoice choice, const TerminalDescription& terminal, const QueryAnswers& answers,
                                  PaletteCheck check = PaletteCheck::NotMade);

}  // namespace terminal
