// SPDX-License-Identifier: GPL-2.0-or-later
// How long a huge Quorbel.dat without a line end takes to load: the loader skips through
// all of it. Two files of 2 GiB: one written byte by byte (read from the page cache after
// the first pass), and a sparse one, all hole, whose zero bytes the kernel makes up on
// every read. Made in a temporary directory and removed after.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frontends/headless/scripted_host.h"
#include "platform/emulated/program_runner.h"
#include "tests/support/show_fixture.h"

namespace {

enum class Content : uint8_t { Written, Sparse };

void BM_LoadLinelessFile(benchmark::State& state, Content content) {
  const testing_support::TemporaryDirectory directory;
  const std::filesystem::path file = directory.path() / "Quorbel.dat";
  const auto bytes = static_cast<uintmax_t>(state.range(0));
  {
    std::ofstream out(file, std::ios::binary);
    if (content == Content::Written) {
      const std::string chunk(size_t{1} << 20, 'x');
      for (uintmax_t written = 0; written < bytes; written += chunk.size()) {
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      }
    }
  }
  std::filesystem::resize_file(file, bytes);
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
    headless::ScriptedHost host;
    host.atWait(headless::Input::esc());
    platform::EmulatedPc pc(&host);
    pc.dos().setCurrentDirectory(directory.path().string());
    benchmark::DoNotOptimize(platform::runProgram(pc, &testing_support::viewerOnlyEntry));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(BM_LoadLinelessFile, written, Content::Written)
    ->Arg(int64_t{2} << 30)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLinelessFile, sparse, Content::Sparse)
    ->Arg(int64_t{2} << 30)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
