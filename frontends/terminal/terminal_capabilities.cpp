// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/terminal/terminal_capabilities.h"

#include <curses.h>
#include <term.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <utility>

#include "charsets/utf8.h"
#include "frontends/terminal/escape_sequences.h"

namespace terminal {

namespace {

// Unset and set-but-empty look the same to callers, so an empty TMUX or STY counts as not running
// inside that program.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// tmux applies OSC 4 to its pane from 3.3 on, but answers no palette query.
bool tmuxTakesPalette(std::string_view version) {
  constexpr std::string_view Name = "tmux ";
  if (!version.starts_with(Name)) {
    return false;
  }
  version.remove_prefix(Name.size());
  int major = 0;
  int minor = 0;
  const auto majorEnd = std::from_chars(version.data(), version.data() + version.size(), major);
  if (majorEnd.ec != std::errc{}) {
    return version.substr(0, 4) == "next";  // a development build
  }
  // The end is tested before the character is read. "tmux 3.3a" gives major 3 and minor 3, the "a"
  // merely stopping the parse; "tmux 4" has no dot, keeps minor 0 and passes on its major number.
  if (majorEnd.ptr != version.data() + version.size() && *majorEnd.ptr == '.') {
    (void)std::from_chars(majorEnd.ptr + 1, version.data() + version.size(), minor);
  }
  return major > 3 || (major == 3 && minor >= 3);
}

// The terminals known to draw a new slot colour in the cells already on the screen (xterm
// at its next screen update, which the presenter provokes), each by what it answered
// (docs/terminal.md, "Drawing palette changes", says where each fact comes from).
bool drawsPaletteInShownCells(const QueryAnswers& answers) {
  const std::string_view version = answers.version.view();
  for (const std::string_view name : {"XTerm(", "kitty(", "tmux "}) {
    if (version.starts_with(name)) {
      return true;
    }
  }
  // DA2's kind: xterm 41, rxvt-unicode 85, mlterm 24, VTE 65; alacritty and xterm.js,
  // whose kind 0 many terminals give, by the rest of their answers.
  const std::string_view secondary = answers.secondaryAttributes.view();
  for (const std::string_view kind : {">41;", ">85;", ">24;", ">65;"}) {
    if (secondary.starts_with(kind)) {
      return true;
    }
  }
  if (secondary == ">0;276;0" || (secondary.starts_with(">0;") && secondary.ends_with(";1"))) {
    return true;
  }
  // st answers neither XTVERSION nor DA2, and DA1 as a VT102.
  return version.empty() && secondary.empty() && answers.deviceAttributes.view() == "?6";
}
bool isDumb(const TerminalDescription& terminal) { return terminal.term.empty() || terminal.term == "dumb"; }
// tmux may call itself "screen" too; the innermost of the two sets TERM.
bool isGnuScreen(const TerminalDescription& terminal) {
  return terminal.term.starts_with("screen") && (terminal.gnuScreen || !terminal.tmux);
}

}  // namespace

bool isLinuxConsole(const TerminalDescription& terminal) { return terminal.term.starts_with("linux"); }

// The match is exact and case-sensitive. An unknown name gives nullopt rather than Auto, so the
// caller can tell a mistyped choice from a real one.
std::optional<ColourChoice> parseColourChoice(std::string_view name) {
  constexpr std::array<std::pair<std::string_view, ColourChoice>, 6> Names{{
      {"auto", ColourChoice::Auto},
      {"palette", ColourChoice::Palette},
      {"24bit", ColourChoice::TrueColour},
      {"256", ColourChoice::Indexed256},
      {"16", ColourChoice::Indexed16},
      {"none", ColourChoice::None},
  }};
  for (const auto& [text, choice] : Names) {
    if (name == text) {
      return choice;
    }
  }
  return std::nullopt;
}

TerminalDescription describeTerminalFromEnvironment() {
  TerminalDescription terminal;
  terminal.term = environment("TERM");
  terminal.colorTerm = environment("COLORTERM");
  terminal.tmux = !environment("TMUX").empty();
  terminal.gnuScreen = !environment("STY").empty();
  terminal.recorded = !environment("ASCIINEMA_REC").empty();
  // setlocale(3): LC_ALL overrides LC_CTYPE, which overrides LANG.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    terminal.locale = environment(name);
    if (!terminal.locale.empty()) {
      break;
    }
  }
  int error = 0;
  // fd -1: read the terminfo entry only, without touching the terminal.
  if (!terminal.term.empty() && setupterm(terminal.term.c_str(), -1, &error) == OK) {
    terminal.terminfoFound = true;
    terminal.colours = tigetnum(const_cast<char*>("colors"));
    // ncurses writes RGB as a flag or a number, tmux's Tc is a flag.
    terminal.directColour = tigetflag(const_cast<char*>("RGB")) > 0 || tigetnum(const_cast<char*>("RGB")) > 0 ||
                            tigetflag(const_cast<char*>("Tc")) > 0;
    terminal.backgroundColourErase = tigetflag(const_cast<char*>("bce")) > 0;
    del_curterm(cur_term);
  }
  return terminal;
}

// The first match wins, so the order matters: COLORTERM=truecolor beats an entry with 8 colours,
// but never a dumb terminal.
ColourDepth colourDepthFor(const TerminalDescription& terminal) {
  if (isDumb(terminal)) {
    return ColourDepth::None;
  }
  const bool colorTermSaysDirect = terminal.colorTerm == "truecolor" || terminal.colorTerm == "24bit";
  if ((colorTermSaysDirect && !isGnuScreen(terminal)) || terminal.directColour) {
    return ColourDepth::TrueColour;
  }
  if (!terminal.terminfoFound) {
    // An entry this machine does not have: every colour terminal knows the 16.
    return ColourDepth::Indexed16;
  }
  if (terminal.colours >= 256) {
    return ColourDepth::Indexed256;
  }
  // Counts from 8 to 255 all fall back to the 16 colours, so an 88-colour entry gives Indexed16.
  // Fewer than 8, or no number at all, means no colours.
  return terminal.colours >= 8 ? ColourDepth::Indexed16 : ColourDepth::None;
}

bool needsQueries(const TerminalDescription& terminal) { return !isDumb(terminal) && !isLinuxConsole(terminal); }

std::string startupQueries() {
  std::string queries;
  for (uint8_t slot = 0; slot < QueryAnswers::Slots; ++slot) {
    escape::paletteQuery(slot, queries);
  }
  escape::versionQuery(queries);
  escape::privateModeQuery(escape::SynchronizedUpdateMode, queries);
  escape::privateModeQuery(escape::CursorVisibleMode, queries);
  queries += encodingProbe();
  escape::deviceAttributesQuery(queries);
  return queries;
}

LocaleCodeset localeCodeset(std::string_view locale) {
  if (locale.empty() || locale == "C" || locale == "POSIX") {
    return LocaleCodeset::Unnamed;
  }
  const size_t dot = locale.find('.');
  if (dot == std::string_view::npos) {
    return LocaleCodeset::Other;
  }
  std::string_view codeset = locale.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  // glibc normalises the codeset's name by case, with or without the hyphen.
  std::string folded;
  for (const char character : codeset) {
    if (character != '-') {
      folded.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(character))));
    }
  }
  return folded == "utf8" ? LocaleCodeset::Utf8 : LocaleCodeset::Other;
}

std::string encodingProbe() {
  std::string probe;
  constexpr int FarBelow = 998;  // row 999, 1-based: the terminal's last row
  escape::cursorPosition(0, FarBelow, probe);
  probe += utf8::encode(EncodingProbeCharacter).view();
  escape::cursorPositionQuery(probe);
  escape::cursorPosition(0, FarBelow, probe);
  constexpr unsigned MostWritten = 3;
  escape::eraseCharacters(MostWritten, probe);
  return probe;
}

EncodingDecision chooseEncoding(const TerminalDescription& terminal, const QueryAnswers& answers) {
  EncodingDecision decision;
  const unsigned column = answers.cursorReportColumn;
  const std::string locale = "the locale (\"" + terminal.locale + "\")";
  if (column == 2) {
    decision.reason = "decoded: a character of 3 bytes moved the cursor 1 column";
  } else if (column == 3 || column == 4) {
    decision.utf8 = false;
    decision.reason = "not decoded: a character of 3 bytes moved the cursor " + std::to_string(column - 1) +
                      " columns, each byte taken as a character";
  } else {
    const std::string unanswered =
        column == 0 ? "no cursor report" : "a cursor report of column " + std::to_string(column);
    switch (localeCodeset(terminal.locale)) {
      case LocaleCodeset::Utf8:
        decision.reason = "decoded, as " + locale + " says (" + unanswered + ")";
        break;
      case LocaleCodeset::Other:
        decision.utf8 = false;
        decision.reason = "not decoded, as " + locale + " says (" + unanswered + ")";
        break;
      case LocaleCodeset::Unnamed:
        decision.reason = "taken as decoded: " + locale + " names no codeset (" + unanswered + ")";
        break;
    }
  }
  if (!decision.utf8) {
    decision.decSpecialGraphics = answers.deviceAttributesAnswers > 0;
    decision.reason += decision.decSpecialGraphics ? "; drawn in ASCII and DEC Special Graphics"
                                                   : "; drawn in ASCII (no DA1 answer: DEC Special Graphics unknown)";
  }
  return decision;
}

std::string paletteCheckQueries() {
  std::string queries;
  {
    escape::PaletteCommands command(queries, 2);
    command.set(1, PaletteCheckColours[0]);
    command.set(2, PaletteCheckColours[1]);
  }
  escape::paletteQuery(1, queries);
  escape::paletteQuery(2, queries);
  // Asked only here, where it matters: a terminal that answered it as DA1 would end this
  // round early, but after the answers the check reads.
  escape::secondaryAttributesQuery(queries);
  escape::deviceAttributesQuery(queries);
  return queries;
}

// `first` must hold the answers from before the check; later ones could carry the check's own
// colours. A slot that never answered is left out, as there is nothing known to give back.
std::string paletteCheckRestore(const QueryAnswers& first) {
  std::string out;
  for (uint8_t slot = 1; slot <= 2; ++slot) {
    if (first.slots[slot]) {
      escape::paletteSet(slot, *first.slots[slot], out);
    }
  }
  return out;
}

PaletteCheck judgePaletteCheck(const QueryAnswers& second) {
  const auto took = [&second](uint8_t slot, const platform::Rgb8& colour) {
    // The answer has 16 bits a channel and the check colours 8, so it is narrowed before
    // comparing. A silent slot counts as not taken.
    return second.slots[slot] && eightBits(*second.slots[slot]) == colour;
  };
  // Slot 1 decides first: if it did not take its colour the result is NotApplied, even when slot 2
  // did.
  if (!took(1, PaletteCheckColours[0])) {
    return PaletteCheck::NotApplied;
  }
  return took(2, PaletteCheckColours[1]) ? PaletteCheck::Applied : PaletteCheck::FirstOnly;
}

ColourDecision chooseCapabilities(ColourChoice choice, const TerminalDescription& terminal, const QueryAnswers& answers,
                                  PaletteCheck check) {
  ColourDecision decision;
  TerminalCapabilities& capabilities = decision.capabilities;
  capabilities.erasesInBackground = terminal.backgroundColourErase;
  capabilities.depth = colourDepthFor(terminal);
  capabilities.synchronizedUpdates =
      answers.synchronizedOutput == ModeSupport::Set || answers.synchronizedOutput == ModeSupport::Reset;
  capabilities.ownPalette = answers.slots;
  capabilities.cursorHiddenAtStart =
      answers.cursorVisible == ModeSupport::Reset || answers.cursorVisible == ModeSupport::PermanentlyReset;
  capabilities.paletteDrawnLate = answers.version.view().starts_with("XTerm(");
  capabilities.brightSetsBold = isLinuxConsole(terminal);
  capabilities.cursorInCellColour = isLinuxConsole(terminal);
  capabilities.paletteShowsOnRedraw = isLinuxConsole(terminal) && paletteShowsOnlyOnRedraw(terminal.linuxConsole);
  const PaletteControl paletteForm = isLinuxConsole(terminal) ? PaletteControl::LinuxConsole : PaletteControl::Osc4;
  // Every terminal that answers the palette query takes 24-bit colours as well, whatever
  // its terminfo entry says (xterm's is "xterm", with 8 colours).
  const bool answersPalette = answers.paletteAnswered() && !isGnuScreen(terminal);
  switch (choice) {
    case ColourChoice::Auto:
      if (isDumb(terminal)) {
        decision.reason = "TERM is dumb or unset: no colours";
        break;
      }
      if (isLinuxConsole(terminal)) {
        capabilities.palette = paletteForm;
        decision.reason = "TERM is linux: the console's own palette commands";
        break;
      }
      if (answersPalette) {
        capabilities.depth = ColourDepth::TrueColour;
      }
      if (terminal.recorded) {
        // A player draws 24-bit and 256-colour codes the same everywhere, and the slots
        // in its own theme.
        decision.reason = "a recording (ASCIINEMA_REC is set): no palette";
      } else if (check == PaletteCheck::Applied) {
        capabilities.palette = paletteForm;
        decision.reason = "the terminal took two new palette colours in one command and answered with them";
      } else if (check == PaletteCheck::FirstOnly) {
        capabilities.palette = paletteForm;
        capabilities.paletteColoursPerCommand = 1;
        decision.reason =
            "the terminal took only the first of two new palette colours in one command: one colour a command";
      } else if (tmuxTakesPalette(answers.version.view())) {
        capabilities.palette = paletteForm;
        capabilities.paletteColoursPerCommand = QueryAnswers::Slots;  // tmux takes them all at once
        decision.reason = "tmux 3.3 or newer keeps a palette for its pane (it answers no palette query)";
      } else if (check == PaletteCheck::NotApplied) {
        decision.reason = "the terminal answered the palette query but did not take a new colour";
      } else {
        decision.reason = "the terminal does not answer the palette query";
      }
      // Taking a colour is not drawing it: a terminal not known to draw a palette change in
      // the cells already shown has every cell drawn again after one.
      if (capabilities.palette != PaletteControl::None && !drawsPaletteInShownCells(answers)) {
        capabilities.paletteShowsOnRedraw = true;
        decision.reason += "; not known to redraw cells for a palette change: each is drawn again";
      }
      break;
    case ColourChoice::Palette:
      capabilities.palette = paletteForm;
      if (answersPalette) {
        capabilities.depth = ColourDepth::TrueColour;  // the picture left standing at the end
      }
      if (check == PaletteCheck::FirstOnly) {
        capabilities.paletteColoursPerCommand = 1;
      }
      // Palette mode draws with the 16 indexed colours, whatever the entry says.
      if (capabilities.depth == ColourDepth::None) {
        capabilities.depth = ColourDepth::Indexed16;
      }
      if (!isLinuxConsole(terminal)) {
        capabilities.paletteShowsOnRedraw = !drawsPaletteInShownCells(answers);
      }
      decision.reason = "--colour=palette";
      break;
    case ColourChoice::TrueColour:
      capabilities.depth = ColourDepth::TrueColour;
      decision.reason = "--colour=24bit";
      break;
    case ColourChoice::Indexed256:
      capabilities.depth = ColourDepth::Indexed256;
      decision.reason = "--colour=256";
      break;
    case ColourChoice::Indexed16:
      capabilities.depth = ColourDepth::Indexed16;
      decision.reason = "--colour=16";
      break;
    case ColourChoice::None:
      capabilities.depth = ColourDepth::None;
      decision.reason = "--colour=none";
      break;
  }
  return decision;
}

}  // namespace terminal
