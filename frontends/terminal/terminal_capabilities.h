// What the terminal can show, found once at start: its colour depth, whether it takes
// palette commands, and whether erasing fills with the current background. The presenter
// chooses its output from this alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

struct TerminalCapabilities {
  // How cells are coloured when the palette is not in use, and always on the way out.
  ColourDepth depth = ColourDepth::TrueColour;
  // When set, cells use the 16 indexed colours and the palette slots follow the DAC.
  PaletteControl palette = PaletteControl::None;
  // Erased cells take the current background (terminfo "bce").
  bool erasesInBackground = false;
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
};
TerminalDescription describeTerminalFromEnvironment();

// The depth the description promises, in this order: COLORTERM truecolor/24bit, RGB or
// Tc, colors >= 256, colors >= 8; none for "dumb" or fewer colours. Inside GNU screen
// (TERM screen* with STY set, or without TMUX) COLORTERM is the outer terminal's, left in
// the environment: screen itself reads 24-bit codes wrongly, so there it counts for nothing.
ColourDepth colourDepthFor(const TerminalDescription& terminal);

// Answers to the start-up queries, picked out of the terminal's input.
struct QueryAnswers {
  bool paletteAnswered = false;           // OSC 4 ; n ; rgb:... came back
  std::string version;                    // XTVERSION's text, as "XTerm(379)" or "tmux 3.3a"
  bool deviceAttributesAnswered = false;  // DA1: the last answer of all
};

// Follows the input bytes and records the answers among them. Keys typed meanwhile are
// not its business: every byte also goes through the key decoder, which swallows answers.
class AnswerScanner {
 public:
  void feed(uint8_t byte);
  const QueryAnswers& answers() const { return answers_; }
  bool complete() const { return answers_.deviceAttributesAnswered; }

 private:
  enum class State : uint8_t { Ground, Escape, Csi, String, StringEscape };
  void finishString();
  void finishCsi(uint8_t final);
  State state_ = State::Ground;
  std::string body_;  // of the sequence being read, without its introducer
  char introducer_ = 0;
  QueryAnswers answers_;
};

// Whether the queries are worth sending for this choice and terminal.
bool needsQueries(ColourChoice choice, const TerminalDescription& terminal);
// The start-up queries: one palette slot, XTVERSION, then DA1.
std::string startupQueries();
// The capabilities for the user's choice; `answers` only matter for Auto.
TerminalCapabilities chooseCapabilities(ColourChoice choice, const TerminalDescription& terminal,
                                        const QueryAnswers& answers);

}  // namespace terminal
