// SPDX-License-Identifier: GPL-2.0-or-later
// What a terminal frame costs: one fade step of a full picture turned into terminal bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "core/screens/pictures.h"
#include "frontends/terminal/frame_presenter.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/frame.h"

namespace {

void BM_PresentFadeStepOfTheTitle(benchmark::State& state) {
  platform::EmulatedPc pc;
  auto* cells = reinterpret_cast<const uint8_t*>(quorbel::TitlePicture.data());
  // The picture must be in the text buffer before the captures below, so that both frames hold the
  // same cells.
  std::copy(cells, cells + sizeof quorbel::TitlePicture, pc.adapter().textBuffer().begin());
  platform::Frame frames[2] = {platform::captureFrame(pc), platform::captureFrame(pc)};
  // Only the second frame's palette is dimmed, each component halved with the fraction dropped: 63
  // becomes 31.
  for (platform::DacRegister& reg : frames[1].dac) {
    reg = {static_cast<uint8_t>(reg.red / 2), static_cast<uint8_t>(reg.green / 2), static_cast<uint8_t>(reg.blue / 2)};
  }
  terminal::FramePresenter presenter({platform::TextColumns, platform::TextRows});
  std::string out;
  // Reserved outside the timed loop; clear() keeps the capacity, so output up to 64 KiB needs no
  // allocation while timing.
  out.reserve(size_t{64} * 1024);
  size_t bytes = 0;
  size_t which = 0;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
    out.clear();
    // The index flips before use: 1, 0, 1 and so on, so successive calls always differ in palette.
    presenter.present(frames[which ^= 1], out);
    bytes += out.size();
  }
  // A mean over all iterations, the first included.
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PresentFadeStepOfTheTitle)->Unit(benchmark::kMicrosecond);

}  // namespace
