// Plain stand-in pictures until the block-graphic art is drawn: they keep to the layout
// rows, glyphs and attributes of the real ones.
#include <cstddef>
#include "screens/pictures.h"

namespace quorbel {

namespace {

constexpr uint8_t Blank = 0x0F;

constexpr ScreenImage blankImage() {
  ScreenImage image{};
  for (TextCell& cell : image) {
    cell = {' ', Blank};
  }
  return image;
}

// Column and row count from 1, as the console's do, so row 7, column 30 lands at index 6 *
// ScreenColumns + 29. Nothing clips: text running past the last column goes on in the next row.
constexpr void put(ScreenImage& image, uint8_t column, uint8_t row, const char* text, uint8_t attribute) {
  for (; *text != '\0'; ++text, ++column) {
    image[static_cast<size_t>((row - 1) * ScreenColumns + (column - 1))] = {static_cast<uint8_t>(*text), attribute};
  }
}

constexpr ScreenImage makeTitle() {
  ScreenImage image = blankImage();
  put(image, 30, 7, "Q U O R B E L", 0x09);
  put(image, 38, 15, "An electronic magazine.", 0x08);
  return image;
}

constexpr ScreenImage makeLogo() {
  ScreenImage image = blankImage();
  for (uint8_t column = 1; column <= 79; ++column) {
    // These two rows are indexed from 0, unlike put: 2 * ScreenColumns is row 3 and 9 *
    // ScreenColumns is row 10. The bars are code page 437's upper and lower half blocks, and they
    // stop at column 79.
    image[static_cast<size_t>(2 * ScreenColumns + column - 1)] = {0xDF, 0x08};
    image[static_cast<size_t>(9 * ScreenColumns + column - 1)] = {0xDC, 0x08};
  }
  put(image, 22, 14, "Quorbel: coming soon to your BBS.", 0x07);
  return image;
}

constexpr ScreenImage makeInfo() {
  ScreenImage image = blankImage();
  put(image, 4, 1, "Quorbel Online Emag", 0x08);
  // Two rules with no sides: corners at columns 1 and 78, dashes at 2 to 77 between them. The text
  // at row 3 falls between the rules, the closing line at row 10 just below.
  for (const uint8_t row : {uint8_t{2}, uint8_t{9}}) {
    put(image, 1, row, "+", 0x08);
    for (uint8_t column = 2; column <= 77; ++column) {
      put(image, column, row, "-", 0x08);
    }
    put(image, 78, row, "+", 0x08);
  }
  put(image, 4, 3, "The first issue is coming soon.", 0x0F);
  put(image, 13, 10, "Thank you for watching.", 0x08);
  return image;
}

}  // namespace

const ScreenImage TitlePicture = makeTitle();
const ScreenImage LogoPicture = makeLogo();
const ScreenImage InfoPicture = makeInfo();

}  // namespace quorbel
