// SPDX-License-Identifier: GPL-2.0-or-later
// What the show costs a terminal in bytes, in each colour form: a whole show on the
// virtual clock with every refresh's frame presented. The counters are bytes, the same on
// every run; the time is only that of computing them.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/show_bytes.h"

namespace {

using terminal::ColourDepth;
using terminal::PaletteControl;
using terminal::TerminalCapabilities;

// The sample magazine text: full lines, as a real issue has.
std::string sampleText() {
  std::ifstream file(QUORBEL_SAMPLE_TEXT, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void showBytes(benchmark::State& state, TerminalCapabilities capabilities) {
  const std::string text = sampleText();
  testing_support::ShowBytes bytes;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
    bytes = testing_support::presentWholeShow(capabilities, text);
  }
  const auto per = [](size_t total, size_t count) {
    return benchmark::Counter(count == 0 ? 0.0 : static_cast<double>(total) / static_cast<double>(count));
  };
  state.counters["show_bytes"] = per(bytes.total, 1);
  state.counters["fade_step_bytes"] = per(bytes.fadeBytes, bytes.fadeSteps);
  state.counters["largest_fade_step"] = per(bytes.largestFadeStep, 1);
  state.counters["line_bytes"] = per(bytes.lineBytes, bytes.lineMoves);
  state.counters["page_bytes"] = per(bytes.pageBytes, bytes.pageMoves);
}

// The Linux console as chooseCapabilities() takes it: its bright colours set bold, and
// every palette change is followed by every cell drawn again (a framebuffer colours a cell
// only as it draws it).
constexpr TerminalCapabilities linuxConsole() {
  TerminalCapabilities console{ColourDepth::Indexed16, PaletteControl::LinuxConsole, true};
  console.brightSetsBold = true;
  console.cursorInCellColour = true;
  console.paletteShowsOnRedraw = true;
  return console;
}

// The forms as --colour chooses them; xterm and the Linux console have bce, tmux has not.
struct NamedForm {
  const char* name;
  TerminalCapabilities capabilities;
};
constexpr NamedForm Forms[] = {
    {"palette_xterm", {ColourDepth::TrueColour, PaletteControl::Osc4, true, false, 7, true}},
    {"palette_tmux", {ColourDepth::Indexed256, PaletteControl::Osc4, false, false, 16}},
    {"palette_linux", linuxConsole()},
    {"truecolour_without_bce", {ColourDepth::TrueColour, PaletteControl::None, false}},
    {"truecolour", {ColourDepth::TrueColour, PaletteControl::None, true}},
    {"colours256", {ColourDepth::Indexed256, PaletteControl::None, true}},
    {"colours16", {ColourDepth::Indexed16, PaletteControl::None, true}},
    {"no_colour", {ColourDepth::None, PaletteControl::None, false}},
};

const bool Registered = [] {
  for (const NamedForm& form : Forms) {
    benchmark::RegisterBenchmark((std::string("showBytes/") + form.name).c_str(), showBytes, form.capabilities)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
