// SPDX-License-Identifier: GPL-2.0-or-later
// How fast the machine plays: a whole show on the virtual clock, and one fade.
#include <benchmark/benchmark.h>

#include "core/palette/palette_fades.h"
#include "core/show/program.h"
#include "platform/pc.h"
#include "tests/support/show_fixture.h"

namespace {

void BM_WholeShowHeadless(benchmark::State& state) {
  const std::string text = testing_support::crlfLines(150);
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
    testing_support::ShowRun show(text);
    show.answerEveryWait();
    benchmark::DoNotOptimize(show.run());
  }
}
BENCHMARK(BM_WholeShowHeadless)->Unit(benchmark::kMillisecond);

void fadeOutEntry() {
  quorbel::capturePalette();
  quorbel::fadeOut();
  platform::dosTerminate(0);
}

void BM_FadeOut(benchmark::State& state) {
  platform::EmulatedPc pc;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
    benchmark::DoNotOptimize(platform::runProgram(pc, &fadeOutEntry));
  }
  state.SetItemsProcessed(state.iterations() * 40 * 1024);  // port writes
}
BENCHMARK(BM_FadeOut)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
