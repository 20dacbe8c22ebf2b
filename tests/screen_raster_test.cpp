// The VGA renderer: screen size, glyph pixels, the 9th pixel column, colours from the DAC
// through the attribute map, blink, cursor, and the PNG file it writes.
#include "frontends/render/screen_raster.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/screens/pictures.h"
#include "frontends/render/png_file.h"
#include "frontends/render/show_capture.h"
#include "frontends/render/vga_font.h"
#include "platform/emulated/emulated_pc.h"
#include "platform/emulated/frame.h"
#include "tests/support/vga_colours.h"

namespace {

using platform::Rgb8;
using render::CellHeight;
using render::CellWidth;
using testing_support::Black;
using testing_support::Blue;
using testing_support::LightGrey;
using testing_support::White;

// A fresh mode-3 screen: default DAC, blanks in 07h, cursor hidden unless a test shows it.
platform::Frame freshFrame() {
  platform::EmulatedPc pc;
  platform::Frame frame = platform::captureFrame(pc);
  // Replaces the start line with the hidden bit alone, so that no cursor pixels mix with the cells
  // a test looks at.
  frame.cursorStart = platform::VgaAdapter::HiddenCursorBit;
  // Fixes the blink phase, so that blinking cells show their glyphs until a test says otherwise.
  frame.blinkOn = true;
  return frame;
}

// Changes the captured frame, not an adapter. A cell is two bytes, the character and then its
// attribute.
void putCell(platform::Frame& frame, uint8_t column, uint8_t row, uint8_t character, uint8_t attribute) {
  frame.cells[platform::VgaAdapter::cellOffset(column, row)] = character;
  frame.cells[platform::VgaAdapter::cellOffset(column, row) + 1u] = attribute;
}

Rgb8 pixel(const render::Raster& raster, size_t column, size_t row, size_t x, size_t line) {
  return raster.at(column * CellWidth + x, row * CellHeight + line);
}

TEST(ScreenRaster, IsA720By400ScreenOfTheFrameColours) {
  platform::Frame frame = freshFrame();
  const render::Raster raster = render::rasterizeFrame(frame);
  // 80 cells of 9 pixels make 720, and 25 rows of 16 scan lines make 400.
  EXPECT_EQ(raster.width, 720u);
  EXPECT_EQ(raster.height, 400u);
  ASSERT_EQ(raster.pixels.size(), 720u * 400u);
  EXPECT_EQ(raster.at(719, 399), Black);
}

TEST(ScreenRaster, DrawsGlyphsLeftmostPixelFromBit7InTheirCell) {
  platform::Frame frame = freshFrame();
  putCell(frame, 79, 24, 0xDB, 0x1F);  // full block, white on blue, in the last cell
  putCell(frame, 3, 2, 0xDF, 0x07);    // upper half block: scan lines 0-6 in the VGA font
  putCell(frame, 5, 2, 'A', 0x07);
  const render::Raster raster = render::rasterizeFrame(frame);
  for (size_t line = 0; line < CellHeight; ++line) {
    for (size_t x = 0; x < CellWidth; ++x) {
      EXPECT_EQ(pixel(raster, 79, 24, x, line), White) << x << "," << line;
      EXPECT_EQ(pixel(raster, 3, 2, x, line), line < 7 ? LightGrey : Black) << x << "," << line;
    }
  }
  // This is the neighbour's last column and last line, the pixel right beside the full block.
  EXPECT_EQ(pixel(raster, 78, 24, 8, 15), Black) << "the neighbour stays blank";
  const render::Glyph& a = render::VgaFont8x16['A'];
  for (size_t line = 0; line < CellHeight; ++line) {
    for (size_t x = 0; x < 8; ++x) {
      // Shifting 80h right by x picks bit 7 for the leftmost pixel and bit 0 for x 7. The loop
      // stops there because a glyph byte holds eight pixels; the ninth column has its own test.
      EXPECT_EQ(pixel(raster, 5, 2, x, line), (a[line] & (0x80 >> x)) != 0 ? LightGrey : Black) << x << "," << line;
    }
  }
}

TEST(ScreenRaster, NinthColumnRepeatsTheEighthOnlyForLineAndBlockGraphics) {
  struct Case {
    uint8_t character;
    bool repeats;
  };
  // The repeating characters lie in C0h to DFh, the range for which the VGA copies the eighth
  // column into the ninth; the others lie outside it and must leave the ninth column in the
  // background colour.
  for (const Case& c : {Case{0xC0, true}, Case{0xC4, true}, Case{0xDF, true}, Case{0xDB, true}, Case{0xB2, false},
                        Case{0xB1, false}, Case{0x5F, false}}) {
    platform::Frame frame = freshFrame();
    putCell(frame, 10, 5, c.character, 0x0F);
    const render::Raster raster = render::rasterizeFrame(frame);
    const render::Glyph& glyph = render::VgaFont8x16[c.character];
    size_t litEighth = 0;
    for (size_t line = 0; line < CellHeight; ++line) {
      const bool eighth = (glyph[line] & 0x01) != 0;
      litEighth += eighth ? 1u : 0u;
      EXPECT_EQ(pixel(raster, 10, 5, 7, line), eighth ? White : Black);
      EXPECT_EQ(pixel(raster, 10, 5, 8, line), eighth && c.repeats ? White : Black)
          << "character " << int{c.character} << ", line " << line;
    }
    // Guards the case itself: with nothing lit in the eighth column, a repeated and a blank ninth
    // column would look the same and the check above would prove nothing.
    EXPECT_GT(litEighth, 0u) << "character " << int{c.character} << " shows nothing in its 8th column";
  }
}

TEST(ScreenRaster, ColoursComeFromTheDacThroughTheAttributeMap) {
  platform::Frame frame = freshFrame();
  putCell(frame, 0, 0, 0xDB, 0x09);  // light blue: DAC register 57
  putCell(frame, 1, 0, 0xDB, 0x06);  // brown: DAC register 20, not 6
  putCell(frame, 2, 0, ' ', 0x10);   // blue background: DAC register 1
  // The 6-bit levels spread to 8 bits as v * 4 + v / 16: 63 gives 252 + 3 = 255 and 21 gives 84 +
  // 1 = 85, while 1, 2 and 3 give 4, 8 and 12.
  frame.dac[57] = {63, 0, 21};
  frame.dac[20] = {1, 2, 3};
  // Register 6 gets white so that a renderer skipping the attribute map would draw brown in a
  // plainly wrong colour.
  frame.dac[6] = {63, 63, 63};
  const render::Raster raster = render::rasterizeFrame(frame);
  EXPECT_EQ(pixel(raster, 0, 0, 4, 4), (Rgb8{255, 0, 85}));
  EXPECT_EQ(pixel(raster, 1, 0, 4, 4), (Rgb8{4, 8, 12}));
  EXPECT_EQ(pixel(raster, 2, 0, 4, 4), Blue);
}

TEST(ScreenRaster, BlinkingCellsShowOnlyTheirBackgroundInTheOffPhase) {
  platform::Frame frame = freshFrame();
  // 9Fh is the blink bit, background 1 and foreground 15. The full block lights the whole cell, so
  // any pixel tells the two phases apart.
  putCell(frame, 0, 0, 0xDB, 0x9F);  // blinking white on blue
  frame.blinkOn = true;
  EXPECT_EQ(pixel(render::rasterizeFrame(frame), 0, 0, 0, 0), White);
  frame.blinkOn = false;
  EXPECT_EQ(pixel(render::rasterizeFrame(frame), 0, 0, 0, 0), Blue);
}

TEST(ScreenRaster, VisibleCursorCoversItsScanLinesInTheCellForeground) {
  platform::Frame frame = freshFrame();
  // A blank has no lit pixels, so yellow in this cell can come only from the cursor.
  putCell(frame, 4, 3, ' ', 0x0E);
  frame.cursorColumn = 4;
  frame.cursorRow = 3;
  frame.cursorStart = 14;
  frame.cursorEnd = 15;
  frame.cursorBlinkOn = true;
  const Rgb8 yellow = frame.colourRgb(14);
  const render::Raster shown = render::rasterizeFrame(frame);
  EXPECT_EQ(pixel(shown, 4, 3, 0, 13), Black);
  EXPECT_EQ(pixel(shown, 4, 3, 0, 14), yellow);
  // The cursor covers the ninth column too, and its end line is included.
  EXPECT_EQ(pixel(shown, 4, 3, 8, 15), yellow);
  frame.cursorBlinkOn = false;
  EXPECT_EQ(pixel(render::rasterizeFrame(frame), 4, 3, 0, 14), Black);
  // The phase is turned on again so that only the hidden bit can keep the cursor off in the last
  // check.
  frame.cursorBlinkOn = true;
  frame.cursorStart = 14 | platform::VgaAdapter::HiddenCursorBit;
  EXPECT_EQ(pixel(render::rasterizeFrame(frame), 4, 3, 0, 14), Black);
}

TEST(PngFile, WritesTheRasterThatLibpngReadsBack) {
  platform::Frame frame = freshFrame();
  putCell(frame, 1, 1, 0xDB, 0x0C);
  const render::Raster raster = render::rasterizeFrame(frame);
  // The process id keeps test runs going on at the same time from sharing a file.
  const auto path =
      std::filesystem::temp_directory_path() / ("quorbel-png-test-" + std::to_string(::getpid()) + ".png");
  // An empty string means success; otherwise writePng returns a message.
  ASSERT_EQ(render::writePng(raster, path), "");
  png_image image{};
  // libpng's simplified reader refuses an image whose version field is not set beforehand.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
  // Must come before PNG_IMAGE_SIZE, which depends on the format: three bytes a pixel, 864,000 for
  // this screen.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0);
  std::filesystem::remove(path);
  EXPECT_EQ(image.width, 720u);
  EXPECT_EQ(image.height, 400u);
  // Pixel (12, 19) lies inside cell (1, 1): 19 * 720 + 12 = 13692, and times 3 that is byte 41076.
  const size_t at = 3 * ((CellHeight + 3) * 720 + CellWidth + 3);
  EXPECT_EQ((Rgb8{pixels[at], pixels[at + 1], pixels[at + 2]}), (Rgb8{255, 85, 85}));
}

TEST(PngFile, ReportsAPathItCannotWrite) {
  const render::Raster raster = render::rasterizeFrame(freshFrame());
  EXPECT_NE(render::writePng(raster, "/nonexistent-directory/out.png"), "");
}

TEST(ShowCapture, KeepsTheScreenAtEachOfTheFourKeyWaits) {
  const auto dir = std::filesystem::temp_directory_path() / ("quorbel-capture-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Binary mode keeps the CR LF line ends exactly as written.
  std::ofstream(dir / "Quorbel.dat", std::ios::binary) << "First line\r\nSecond line\r\n";
  const render::ShowCapture capture = render::captureShowAtKeyWaits(dir);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(capture.outcome.ending, platform::ProgramOutcome::Ending::Exited);
  // Stops the test here on a wrong count, since the checks below index waits 0 to 3.
  ASSERT_EQ(capture.keyWaits.size(), 4u);
  // Compares characters and attributes together. The length is the frame's, so a picture must hold
  // at least that many bytes.
  const auto showsPicture = [](const platform::Frame& frame, const quorbel::ScreenImage& picture) {
    return std::memcmp(frame.cells.data(), picture.data(), frame.cells.size()) == 0;
  };
  EXPECT_TRUE(showsPicture(capture.keyWaits[0], quorbel::TitlePicture));
  // The second wait shows the page from the data file, which begins with the F of "First line".
  EXPECT_EQ(capture.keyWaits[1].character(0, 0), 'F');
  EXPECT_TRUE(showsPicture(capture.keyWaits[2], quorbel::LogoPicture));
  EXPECT_TRUE(showsPicture(capture.keyWaits[3], quorbel::InfoPicture));
  // Faded fully in: the title's white blanks and the logo's grey are at full strength.
  EXPECT_EQ(capture.keyWaits[0].colourRgb(15), White);
  EXPECT_EQ(capture.keyWaits[2].colourRgb(7), LightGrey);
}

}  // namespace
