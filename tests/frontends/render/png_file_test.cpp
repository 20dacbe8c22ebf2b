// SPDX-License-Identifier: GPL-2.0-or-later
// The PNG files the renderer writes, and the show's screens it captures at its key waits.
#include "frontends/render/png_file.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/screens/pictures.h"
#include "frontends/raster/screen_raster.h"
#include "frontends/render/show_capture.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/frame.h"
#include "tests/support/vga_colours.h"

namespace {

using platform::Rgb8;
using raster::CellHeight;
using raster::CellWidth;
using testing_support::LightGrey;
using testing_support::White;

// Checks PNG writing by a round trip: a screen from an emulated PC is rasterized, written with
// writePng and read back through libpng, and then its size and one pixel are compared. writePng
// answers with an error text, so an empty string means success. The capture test plays the show
// from a temporary directory and compares the cells and colours kept at its key waits with the
// built-in pictures.
platform::Frame freshFrame() {
  platform::EmulatedPc pc;
  return platform::captureFrame(pc);
}

TEST(PngFile, WritesTheRasterThatLibpngReadsBack) {
  platform::Frame frame = freshFrame();
  frame.cells[platform::VgaAdapter::cellOffset(1, 1)] = 0xDB;  // full block in light red
  // A cell is two bytes, the character and then its attribute, hence the offset plus one; 0x0C is
  // colour 12 on background 0.
  frame.cells[platform::VgaAdapter::cellOffset(1, 1) + 1u] = 0x0C;
  const raster::Raster raster = raster::rasterizeFrame(frame);
  const auto path =
      std::filesystem::temp_directory_path() / ("quorbel-png-test-" + std::to_string(::getpid()) + ".png");
  ASSERT_EQ(render::writePng(raster, path), "");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
  // This has to follow the begin call, which fills in the file's own format, and precede
  // PNG_IMAGE_SIZE, which computes the buffer from the format set here.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0);
  std::filesystem::remove(path);
  EXPECT_EQ(image.width, 720u);
  EXPECT_EQ(image.height, 400u);
  // Pixel (3, 3) inside cell (1, 1), at three bytes a pixel and 720 pixels a row.
  const size_t at = 3 * ((CellHeight + 3) * 720 + CellWidth + 3);
  EXPECT_EQ((Rgb8{pixels[at], pixels[at + 1], pixels[at + 2]}), (Rgb8{255, 85, 85}));
}

TEST(PngFile, ReportsAPathItCannotWrite) {
  const raster::Raster raster = raster::rasterizeFrame(freshFrame());
  EXPECT_NE(render::writePng(raster, "/nonexistent-directory/out.png"), "");
}

TEST(ShowCapture, KeepsTheScreenAtEachOfTheFourKeyWaits) {
  const auto dir = std::filesystem::temp_directory_path() / ("quorbel-capture-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "Quorbel.dat", std::ios::binary) << "First line\r\nSecond line\r\n";
  const render::ShowCapture capture = render::captureShowAtKeyWaits(dir);
  // The frames are held in memory, so the directory can go before the checks, and a failed
  // assertion leaves nothing behind.
  std::filesystem::remove_all(dir);
  EXPECT_EQ(capture.outcome.ending, platform::ProgramOutcome::Ending::Exited);
  ASSERT_EQ(capture.keyWaits.size(), 4u);
  const auto showsPicture = [](const platform::Frame& frame, const quorbel::ScreenImage& picture) {
    return std::memcmp(frame.cells.data(), picture.data(), frame.cells.size()) == 0;
  };
  EXPECT_TRUE(showsPicture(capture.keyWaits[0], quorbel::TitlePicture));
  // The F of "First line", from the file written above, in the top left cell.
  EXPECT_EQ(capture.keyWaits[1].character(0, 0), 'F');
  EXPECT_TRUE(showsPicture(capture.keyWaits[2], quorbel::LogoPicture));
  EXPECT_TRUE(showsPicture(capture.keyWaits[3], quorbel::InfoPicture));
  // Faded fully in: the title's white blanks and the logo's grey are at full strength.
  EXPECT_EQ(capture.keyWaits[0].colourRgb(15), White);
  EXPECT_EQ(capture.keyWaits[2].colourRgb(7), LightGrey);
}

}  // namespace
