#include "frontends/terminal/terminal_capabilities.h"

#include <curses.h>
#include <term.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <utility>

#include "frontends/terminal/escape_sequences.h"

namespace terminal {

namespace {

constexpr char Bel = '\a';
// Longer answers are not ours; their text is dropped, not stored.
constexpr size_t LongestAnswer = 128;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// tmux applies OSC 4 to its pane from 3.3 on, but answers no palette query.
bool tmuxTakesPalette(std::string_view version) {
  constexpr std::string_view Name = "tmux ";
  if (!startsWith(version, Name)) {
    return false;
  }
  version.remove_prefix(Name.size());
  int major = 0;
  int minor = 0;
  const auto majorEnd = std::from_chars(version.data(), version.data() + version.size(), major);
  if (majorEnd.ec != std::errc{}) {
    return version.substr(0, 4) == "next";  // a development build
  }
  if (majorEnd.ptr != version.data() + version.size() && *majorEnd.ptr == '.') {
    (void)std::from_chars(majorEnd.ptr + 1, version.data() + version.size(), minor);
  }
  return major > 3 || (major == 3 && minor >= 3);
}

bool isLinuxConsole(const TerminalDescription& terminal) { return startsWith(terminal.term, "linux"); }
bool isDumb(const TerminalDescription& terminal) { return terminal.term.empty() || terminal.term == "dumb"; }
// tmux may call itself "screen" too; the innermost of the two sets TERM.
bool isGnuScreen(const TerminalDescription& terminal) {
  return startsWith(terminal.term, "screen") && (terminal.gnuScreen || !terminal.tmux);
}

}  // namespace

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
  return terminal.colours >= 8 ? ColourDepth::Indexed16 : ColourDepth::None;
}

void AnswerScanner::feed(uint8_t byte) {
  switch (state_) {
    case State::Ground:
      if (byte == escape::Esc) {
        state_ = State::Escape;
      }
      return;
    case State::Escape:
      body_.clear();
      introducer_ = static_cast<char>(byte);
      if (byte == '[') {
        state_ = State::Csi;
      } else if (byte == ']' || byte == 'P') {
        state_ = State::String;
      } else {
        state_ = byte == escape::Esc ? State::Escape : State::Ground;
      }
      return;
    case State::Csi:
      if (byte >= 0x40 && byte <= 0x7E) {
        finishCsi(byte);
        state_ = State::Ground;
      } else if (byte < 0x20 || byte > 0x3F) {
        state_ = byte == escape::Esc ? State::Escape : State::Ground;
      } else if (body_.size() < LongestAnswer) {
        body_.push_back(static_cast<char>(byte));
      }
      return;
    case State::String:
      if (byte == static_cast<uint8_t>(Bel)) {
        finishString();
        state_ = State::Ground;
      } else if (byte == escape::Esc) {
        state_ = State::StringEscape;
      } else if (body_.size() < LongestAnswer) {
        body_.push_back(static_cast<char>(byte));
      }
      return;
    case State::StringEscape:
      if (byte == '\\') {
        finishString();
        state_ = State::Ground;
      } else {
        state_ = State::Escape;
        feed(byte);
      }
      return;
  }
}

void AnswerScanner::finishString() {
  const std::string_view body = body_;
  if (introducer_ == ']' && startsWith(body, "4;") && body.find(";rgb:") != std::string_view::npos) {
    answers_.paletteAnswered = true;
  } else if (introducer_ == 'P' && startsWith(body, ">|")) {
    answers_.version = body.substr(2);
  }
}

void AnswerScanner::finishCsi(uint8_t final) {
  if (final == 'c' && startsWith(body_, "?")) {
    answers_.deviceAttributesAnswered = true;
  }
}

bool needsQueries(ColourChoice choice, const TerminalDescription& terminal) {
  return choice == ColourChoice::Auto && !isDumb(terminal) && !isLinuxConsole(terminal);
}

std::string startupQueries() {
  std::string queries;
  escape::paletteQuery(1, queries);
  escape::versionQuery(queries);
  escape::deviceAttributesQuery(queries);
  return queries;
}

TerminalCapabilities chooseCapabilities(ColourChoice choice, const TerminalDescription& terminal,
                                        const QueryAnswers& answers) {
  TerminalCapabilities capabilities;
  capabilities.erasesInBackground = terminal.backgroundColourErase;
  capabilities.depth = colourDepthFor(terminal);
  const PaletteControl paletteForm = isLinuxConsole(terminal) ? PaletteControl::LinuxConsole : PaletteControl::Osc4;
  switch (choice) {
    case ColourChoice::Auto:
      if (isLinuxConsole(terminal) ||
          (!isDumb(terminal) && (answers.paletteAnswered || tmuxTakesPalette(answers.version)))) {
        capabilities.palette = paletteForm;
      }
      break;
    case ColourChoice::Palette:
      capabilities.palette = paletteForm;
      // Palette mode draws with the 16 indexed colours, whatever the entry says.
      if (capabilities.depth == ColourDepth::None) {
        capabilities.depth = ColourDepth::Indexed16;
      }
      break;
    case ColourChoice::TrueColour:
      capabilities.depth = ColourDepth::TrueColour;
      break;
    case ColourChoice::Indexed256:
      capabilities.depth = ColourDepth::Indexed256;
      break;
    case ColourChoice::Indexed16:
      capabilities.depth = ColourDepth::Indexed16;
      break;
    case ColourChoice::None:
      capabilities.depth = ColourDepth::None;
      break;
  }
  return capabilities;
}

}  // namespace terminal
