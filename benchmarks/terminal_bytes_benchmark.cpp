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

// The forms as --colour chooses them; xterm and tmux have bce where noted.
BENCHMARK_CAPTURE(showBytes, palette_xterm, TerminalCapabilities{ColourDepth::TrueColour, PaletteControl::Osc4, true})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(showBytes, palette_tmux, TerminalCapabilities{ColourDepth::Indexed256, PaletteControl::Osc4, false})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(showBytes, palette_linux,
                  TerminalCapabilities{ColourDepth::Indexed16, PaletteControl::LinuxConsole, true})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(showBytes, truecolour_without_bce,
                  TerminalCapabilities{ColourDepth::TrueColour, PaletteControl::None, false})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(showBytes, truecolour, TerminalCapabilities{ColourDepth::TrueColour, PaletteControl::None, true})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(showBytes, colours256, TerminalCapabilities{ColourDepth::Indexed256, PaletteControl::None, true})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(showBytes, colours16, TerminalCapabilities{ColourDepth::Indexed16, PaletteControl::None, true})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(showBytes, no_colour, TerminalCapabilities{ColourDepth::None, PaletteControl::None, false})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
