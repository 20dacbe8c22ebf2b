// SPDX-License-Identifier: GPL-2.0-or-later
// The animated GIF of the show: what giflib reads back from the writer, and the frames the
// movie of a whole show is made of.
#include "frontends/render/gif_file.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/screens/pictures.h"
#include "frontends/render/show_movie.h"
#include "platform/text_mode.h"

namespace {

using platform::Rgb8;

// Writes small pictures through GifWriter, reads the file back with giflib and compares images,
// delays and the composed canvas; then captures a whole show and checks when its frames were
// taken. The writer is used in the order open, add, finish, and each step but the last returns an
// empty string on success as finish does too. Pictures come from filled, files go to paths from
// scratchFile, and the tests remove them again.
raster::Raster filled(size_t width, size_t height, Rgb8 colour) {
  return {width, height, std::vector<Rgb8>(width * height, colour)};
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Only builds the path and creates nothing; the process id keeps test programs that run at the
// same time out of each other's files.
std::filesystem::path scratchFile(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("quorbel-gif-test-" + std::to_string(::getpid()) + "-" + name);
}

struct ReadBack {
  std::vector<GifImageDesc> images;
  std::vector<int> delays;
  std::vector<Rgb8> afterSecond;  // the canvas after the second image
  std::vector<Rgb8> finalPixels;  // and after the last
  size_t width = 0;
};

// Replays the file as a viewer would, painting each image over what the earlier ones left, so a
// rectangle that misses a changed pixel shows up as a wrong canvas.
ReadBack readBack(const std::filesystem::path& path) {
  ReadBack result;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  // EXPECT and a return by hand, because googletest's ASSERT macros work only in functions that
  // return void.
  EXPECT_NE(gif, nullptr);
  if (gif == nullptr) {
    return result;
  }
  EXPECT_EQ(DGifSlurp(gif), GIF_OK);
  result.width = static_cast<size_t>(gif->SWidth);
  // A start colour that the test pictures do not use, so a first image that fails to cover the
  // canvas is noticed.
  result.finalPixels.assign(result.width * static_cast<size_t>(gif->SHeight), Rgb8{1, 2, 3});
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    result.images.push_back(image.ImageDesc);
    // Zeroed first, so an image without a graphics control block reads as delay 0.
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    result.delays.push_back(control.DelayTime);
    // Colours are looked up in the image's own map, so the files read here need a local colour map
    // for each image.
    const ColorMapObject* map = image.ImageDesc.ColorMap;
    for (int y = 0; y < image.ImageDesc.Height; ++y) {
      for (int x = 0; x < image.ImageDesc.Width; ++x) {
        const GifColorType colour = map->Colors[image.RasterBits[y * image.ImageDesc.Width + x]];
        // In a canvas 16 wide, the first pixel of a rectangle at left 3, top 2 lands at index 2 *
        // 16 + 3 = 35.
        result.finalPixels[static_cast<size_t>(image.ImageDesc.Top + y) * result.width +
                           static_cast<size_t>(image.ImageDesc.Left + x)] = {colour.Red, colour.Green, colour.Blue};
      }
    }
    if (i == 1) {
      result.afterSecond = result.finalPixels;
    }
  }
  DGifCloseFile(gif, &error);
  return result;
}

TEST(GifFile, StoresChangesAsRectanglesMergesRepeatsAndKeepsTheTotalTime) {
  const Rgb8 blue{0, 0, 170};
  const Rgb8 red{255, 85, 85};
  raster::Raster changed = filled(16, 8, blue);
  // The changed pixels are (3, 2) and (9, 5); the smallest rectangle around both is 9 - 3 + 1 = 7
  // wide and 5 - 2 + 1 = 4 high.
  changed.pixels[2 * 16 + 3] = red;
  changed.pixels[5 * 16 + 9] = red;
  const auto path = scratchFile("rectangles.gif");
  render::GifWriter gif;
  ASSERT_EQ(gif.open(path, 16, 8), "");
  // Rounded one by one, each 10.4999 hundredths would become 10 and the movie would lose
  // time; rounded by their running sum they stay within a hundredth of it.
  ASSERT_EQ(gif.add(filled(16, 8, blue), 52'500), "");
  ASSERT_EQ(gif.add(filled(16, 8, blue), 52'499), "") << "the same picture only stands longer";
  ASSERT_EQ(gif.add(changed, 104'999), "");
  // Going back to plain blue changes the same two pixels, so the third image has the same
  // rectangle as the second.
  ASSERT_EQ(gif.add(filled(16, 8, blue), 104'999), "");
  ASSERT_EQ(gif.finish(), "");

  const ReadBack back = readBack(path);
  std::filesystem::remove(path);
  ASSERT_EQ(back.images.size(), 3u);
  // The pictures end at 10.4999, 20.9998 and 31.4997 hundredths, rounded to 10, 21 and 31; the
  // delays are the differences 10, 11 and 10.
  EXPECT_EQ(back.delays, (std::vector<int>{10, 11, 10}));
  EXPECT_EQ(back.images[0].Width, 16);
  EXPECT_EQ(back.images[0].Height, 8);
  for (const size_t i : {1u, 2u}) {
    EXPECT_EQ(back.images[i].Left, 3);
    EXPECT_EQ(back.images[i].Top, 2);
    EXPECT_EQ(back.images[i].Width, 7);
    EXPECT_EQ(back.images[i].Height, 4);
  }
  EXPECT_EQ(back.afterSecond, changed.pixels);
  EXPECT_EQ(back.finalPixels, filled(16, 8, blue).pixels);
}

TEST(GifFile, RefusesWhatItCannotStore) {
  render::GifWriter unwritable;
  EXPECT_NE(unwritable.open("/nonexistent-directory/show.gif", 4, 4), "");

  raster::Raster colourful = filled(300, 1, {});
  for (size_t x = 0; x < 300; ++x) {
    // The low byte wraps at 256, so the high byte goes into green to keep all 300 colours
    // distinct: x = 256 gives {0, 1, 0}.
    colourful.pixels[x] = {static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8), 0};
  }
  const auto path = scratchFile("colourful.gif");
  render::GifWriter gif;
  ASSERT_EQ(gif.open(path, 300, 1), "");
  ASSERT_EQ(gif.add(colourful, 10'000), "");
  // add accepts the picture and the refusal arrives with finish, so a caller has to check that
  // result as well.
  EXPECT_NE(gif.finish().find("more than 256 colours"), std::string::npos);
  std::filesystem::remove(path);
}

// A movie of an earlier run stays whole under its name until the new one is finished; one
// that fails or is given up leaves the old one, and nothing beside it.
TEST(GifFile, TakesItsNameOnlyOnceFinished) {
  struct Case {
    const char* name;
    bool finished;
    bool failing;  // a picture the writer refuses
  };
  raster::Raster colourful = filled(300, 1, {});
  for (size_t x = 0; x < 300; ++x) {
    colourful.pixels[x] = {static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8), 0};
  }
  for (const Case& c : {Case{"finished", true, false}, Case{"given up", false, false}, Case{"failed", true, true}}) {
    SCOPED_TRACE(c.name);
    const auto directory = scratchFile("replaced");
    std::filesystem::create_directories(directory);
    const auto path = directory / "show.gif";
    // The stream is a temporary and closes at the end of this statement, so the old content is on
    // disk before the writer opens the same name.
    std::ofstream(path) << "old";
    {
      // The writer lives in its own block: the checks after it must see the directory as its
      // destructor leaves it, which matters most when finish was not called.
      render::GifWriter gif;
      ASSERT_EQ(gif.open(path, 300, 1), "");
      ASSERT_EQ(gif.add(c.failing ? colourful : filled(300, 1, {}), 10'000), "");
      EXPECT_EQ(readFile(path), "old") << "before it is finished";
      if (c.finished) {
        EXPECT_EQ(gif.finish().empty(), !c.failing);
      }
    }
    const bool replaced = c.finished && !c.failing;
    EXPECT_EQ(readFile(path).substr(0, 3), replaced ? "GIF" : "old");
    // One entry means show.gif alone, whether old or new.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), std::filesystem::directory_iterator()), 1)
        << "a temporary file left";
    std::filesystem::remove_all(directory);
  }
}

TEST(ShowMovie, SamplesTheWholeShowAtEvenStepsWithEachSamplesBlinkPhase) {
  const auto dir = scratchFile("movie");
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "Quorbel.dat", std::ios::binary) << "First line\r\n";
  const platform::KeyStroke space = platform::KeyStroke::character(' ');
  const render::MovieStep script[] = {{1'000'000, space},
                                      {500'000, platform::KeyStroke::character(platform::EscCode)},
                                      {1'000'000, space},
                                      {2'000'000, space}};
  constexpr uint64_t Step = 8;
  const render::ShowMovie movie = render::captureShowMovie(dir, script, Step);
  // The first two steps end with Esc and leave the show still waiting for a key, hence
  // InputExhausted at the end of this test.
  const render::ShowMovie cut = render::captureShowMovie(dir, std::span(script).first(2), Step);
  // Removed before the checks, because a failing ASSERT returns at once and would leave the
  // directory behind.
  std::filesystem::remove_all(dir);

  ASSERT_EQ(movie.outcome.ending, platform::ProgramOutcome::Ending::Exited);
  ASSERT_FALSE(movie.frames.empty());
  for (size_t i = 0; i < movie.frames.size(); ++i) {
    // Frame i belongs to refresh i * 8, so frame 3 is taken at refresh 24 and carries that
    // refresh's blink phase.
    const uint64_t refresh = i * Step;
    ASSERT_EQ(movie.frames[i].micros, platform::MachineClock::refreshStartMicros(refresh)) << i;
    EXPECT_EQ(movie.frames[i].frame.blinkOn, platform::blinkingCellsShowForegroundAt(refresh)) << i;
  }
  EXPECT_LE(movie.endMicros - movie.frames.back().micros, platform::MachineClock::refreshStartMicros(Step));
  // The holds are the machine's time too: the information picture stands for its 2 s.
  size_t infoFrames = 0;
  for (const render::MovieFrame& shot : movie.frames) {
    infoFrames += std::memcmp(shot.frame.cells.data(), quorbel::InfoPicture.data(), shot.frame.cells.size()) == 0;
  }
  // The division rounds down, since a hold that does not begin on a sample may contain one sample
  // less than its length rounded up.
  EXPECT_GE(infoFrames, 2'000'000 / platform::MachineClock::refreshStartMicros(Step));

  EXPECT_EQ(cut.outcome.ending, platform::ProgramOutcome::Ending::InputExhausted);
}

}  // namespace
