// SPDX-License-Identifier: GPL-2.0-or-later
// What a window or page frame costs before the graphics library sees it: the title
// picture drawn into 720x400 RGB pixels, as at every presented fade step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "core/screens/pictures.h"
#include "frontends/render/screen_raster.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/frame.h"

namespace {

void BM_DrawFrameOfTheTitle(benchmark::State& state) {
  platform::EmulatedPc pc;
  auto* cells = reinterpret_cast<const uint8_t*>(quorbel::TitlePicture.data());
  std::copy(cells, cells + sizeof quorbel::TitlePicture, pc.adapter().textBuffer().begin());
  const platform::Frame frame = platform::captureFrame(pc);
  std::vector<platform::Rgb8> pixels(render::ScreenPixels);
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
    render::drawFrame(frame, render::ScreenPixelsView{pixels.data(), render::ScreenPixels});
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_DrawFrameOfTheTitle)->Unit(benchmark::kMicrosecond);

}  // namespace
