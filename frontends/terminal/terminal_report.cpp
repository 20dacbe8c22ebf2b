// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/terminal/terminal_report.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace terminal {

namespace {

// Turns a Detection into the lines of a plain-text report. describeDetection walks it in a fixed
// order: environment and terminfo, then the terminal's answers, then the choices made with their
// reasons. It passes each pair of name and value to line, which folds it and appends it to one
// string. Small helpers turn optional colours and enum values into words, and bytes that came from
// outside go through quoted, so that control bytes in them show as text instead of acting on the
// terminal that prints the report.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char character : text) {
    // Where char is signed, byte C3 would reach snprintf as a negative int and print as ffffffc3;
    // the cast keeps it to two digits.
    const auto byte = static_cast<unsigned char>(character);
    // Quotes and backslashes are escaped too, so a \x in the output always starts an escape: ESC
    // becomes \x1b and a typed backslash \x5c. UTF-8 text comes out byte by byte.
    if (byte < 0x20 || byte >= 0x7F || character == '"' || character == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    } else {
      out += character;
    }
  }
  return out + "\"";
}

std::string colour(const std::optional<Rgb16>& answered) {
  if (!answered) {
    return "no answer";
  }
  std::string text;
  appendRgbSpecification(*answered, text);
  return text;
}

std::string_view depthName(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::None:
      return "none";
    case ColourDepth::Indexed16:
      return "16 colours";
    case ColourDepth::Indexed256:
      return "256 colours";
    case ColourDepth::TrueColour:
      return "24-bit colour";
  }
  // Reached only for a value outside the enumerators. With no default case, a compiler can warn
  // when a new enumerator lacks a name here.
  return "";
}

std::string_view paletteName(PaletteControl palette) {
  switch (palette) {
    case PaletteControl::None:
      return "not used";
    case PaletteControl::Osc4:
      return "OSC 4";
    case PaletteControl::LinuxConsole:
      return "the Linux console's";
  }
  return "";
}

std::string_view modeName(ModeSupport support) {
  switch (support) {
    case ModeSupport::NotAnswered:
      return "no answer";
    case ModeSupport::NotRecognised:
      return "not recognised";
    case ModeSupport::Set:
      return "known, set";
    case ModeSupport::Reset:
      return "known, reset";
    case ModeSupport::PermanentlySet:
      return "permanently set";
    case ModeSupport::PermanentlyReset:
      return "permanently reset";
  }
  return "";
}

std::string_view checkName(PaletteCheck check) {
  switch (check) {
    case PaletteCheck::NotMade:
      return "not made";
    case PaletteCheck::Applied:
      return "both new colours taken";
    case PaletteCheck::FirstOnly:
      return "only the first of the two new colours taken";
    case PaletteCheck::NotApplied:
      return "the new colours were not both taken";
  }
  return "";
}

// How cells are coloured while the show runs: the palette's slots, or the depth itself.
std::string_view showFormName(const TerminalCapabilities& chosen) {
  return chosen.palette != PaletteControl::None ? "16 colours, the palette following the VGA's"
                                                : depthName(chosen.depth);
}

// One "name: value" line, folded at spaces into lines of at most ReportColumns, each
// further line indented; a word longer than a line is cut.
constexpr size_t ReportColumns = 80;
constexpr std::string_view FoldIndent = "  ";

void line(std::string& out, std::string_view name, std::string_view value) {
  // Owns the joined text that rest views, so it must outlive the loop and stay unchanged.
  std::string text = std::string(name) + ": " + std::string(value);
  std::string_view rest = text;
  std::string_view indent;
  while (indent.size() + rest.size() > ReportColumns) {
    const size_t room = ReportColumns - indent.size();
    // The search includes index room itself: a space at index 80 lets the 80 characters before it
    // fill the first line. Later lines have room for 78 after the indent.
    size_t cut = rest.rfind(' ', room);
    // Without a space there is no position to cut at, and a cut at 0 would put out a line with no
    // text.
    if (cut == std::string_view::npos || cut == 0) {
      cut = room;
    }
    out += indent;
    out += rest.substr(0, cut);
    out += '\n';
    rest.remove_prefix(cut);
    // Drops the spaces at the fold, so the next line starts with a word right after the indent.
    while (rest.starts_with(' ')) {
      rest.remove_prefix(1);
    }
    indent = FoldIndent;
  }
  out += indent;
  out += rest;
  out += '\n';
}

}  // namespace

std::string describeDetection(const Detection& detection) {
  const TerminalDescription& terminal = detection.terminal;
  const QueryAnswers& answers = detection.firstAnswers;
  std::string out;
  line(out, "TERM", quoted(terminal.term));
  line(out, "COLORTERM", quoted(terminal.colorTerm));
  line(out, "inside tmux", terminal.tmux ? "yes (TMUX is set)" : "no");
  line(out, "inside GNU screen", terminal.gnuScreen ? "yes (STY is set)" : "no");
  if (terminal.terminfoFound) {
    line(out, "terminfo colors", std::to_string(terminal.colours));
    line(out, "terminfo RGB or Tc", terminal.directColour ? "yes" : "no");
    line(out, "terminfo bce", terminal.backgroundColourErase ? "yes" : "no");
  } else {
    line(out, "terminfo", "no entry for TERM");
  }
  if (!detection.asked) {
    line(out, "queries", "not sent");
  } else {
    // Judged by the count of answers, not the length as for the version below, so an answer with
    // empty text shows as "" and not as "no answer".
    line(out, "device attributes (DA1)",
         answers.deviceAttributesAnswers > 0 ? quoted(answers.deviceAttributes.view()) : "no answer");
    line(out, "version (XTVERSION)", answers.version.length > 0 ? quoted(answers.version.view()) : "no answer");
    line(out, "synchronized updates (mode 2026)", modeName(answers.synchronizedOutput));
    line(out, "cursor visible (mode 25)", modeName(answers.cursorVisible));
    line(out, "palette slot 1", colour(answers.slots[1]));
    line(out, "palette slot 2", colour(answers.slots[2]));
    line(out, "palette check", checkName(detection.paletteCheck));
    // The second round's answers, DA2 among them, are listed only when the check was made.
    if (detection.paletteCheck != PaletteCheck::NotMade) {
      line(out, "palette slots 1 and 2 read back",
           colour(detection.secondAnswers.slots[1]) + ", " + colour(detection.secondAnswers.slots[2]));
      const AnswerText& secondary = detection.secondAnswers.secondaryAttributes;
      line(out, "secondary attributes (DA2)", secondary.length > 0 ? quoted(secondary.view()) : "no answer");
    }
  }
  const TerminalCapabilities& chosen = detection.decision.capabilities;
  line(out, "colours during the show", showFormName(chosen));
  // Goes by the depth alone, so it differs from the line above when a palette is in use.
  line(out, "colours on the way out", depthName(chosen.depth));
  line(out, "chosen palette commands", paletteName(chosen.palette));
  if (chosen.palette == PaletteControl::Osc4) {
    line(out, "palette colours per command", std::to_string(chosen.paletteColoursPerCommand));
  }
  line(out, "chosen synchronized updates", chosen.synchronizedUpdates ? "yes" : "no");
  if (chosen.palette != PaletteControl::None) {
    line(out, "every cell drawn again after a palette change", chosen.paletteShowsOnRedraw ? "yes" : "no");
  }
  line(out, "because", detection.decision.reason);
  line(out, "UTF-8", detection.encoding.reason);
  return out;
}

}  // namespace terminal
