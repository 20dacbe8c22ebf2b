// SPDX-License-Identifier: GPL-2.0-or-later
// What a window or page frame costs before the graphics library sees it: the title
// picture drawn into 720x400 RGB pixels, as at every presented fade step, and resampled
// to the window's 4:3 picture at once and twice the size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "core/screens/pictures.h"
#include "frontends/raster/area_resampler.h"
#include "frontends/raster/screen_raster.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/frame.h"

namespace {

void BM_DrawFrameOfTheTitle(benchmark::State& state) {
  platform::EmulatedPc pc;
  auto* cells = reinterpret_cast<const uint8_t*>(quorbel::TitlePicture.data());
  std::copy(cells, cells + sizeof quorbel::TitlePicture, pc.adapter().textBuffer().begin());
  const platform::Frame frame = platform::captureFrame(pc);
  std::vector<platform::Rgb8> pixels(raster::ScreenPixels);
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
    raster::drawFrame(frame, raster::ScreenPixelsView{pixels.data(), raster::ScreenPixels});
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_DrawFrameOfTheTitle)->Unit(benchmark::kMicrosecond);

// Arguments: the picture's width and height.
void BM_ResampleTheTitleToFourByThree(benchmark::State& state) {
  platform::EmulatedPc pc;
  auto* cells = reinterpret_cast<const uint8_t*>(quorbel::TitlePicture.data());
  std::copy(cells, cells + sizeof quorbel::TitlePicture, pc.adapter().textBuffer().begin());
  std::vector<platform::Rgb8> screen(raster::ScreenPixels);
  raster::drawFrame(platform::captureFrame(pc), raster::ScreenPixelsView{screen.data(), raster::ScreenPixels});
  const auto width = static_cast<size_t>(state.range(0));
  const auto height = static_cast<size_t>(state.range(1));
  raster::AreaResampler resampler;
  resampler.prepare(width, height, raster::AreaResampler::Layout::PaddedPixel);  // as the window has it
  std::vector<uint8_t> picture(width * height * 4);
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
    resampler.resample(std::span<const platform::Rgb8, raster::ScreenPixels>{screen.data(), raster::ScreenPixels},
                       picture.data(), width * 4);
    benchmark::DoNotOptimize(picture.data());
  }
}
BENCHMARK(BM_ResampleTheTitleToFourByThree)->Args({720, 540})->Args({1440, 1080})->Unit(benchmark::kMicrosecond);

}  // namespace
