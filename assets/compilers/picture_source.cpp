// SPDX-License-Identifier: GPL-2.0-or-later
#include "assets/compilers/picture_source.h"

#include <array>
#include <cstdio>

namespace tools {

// The whole source text is built in memory, with one constant for each picture in the order given
// and each cell as a brace pair of character and attribute. Names go in unchecked, so constantName
// must already be a valid identifier.
std::string pictureSource(const std::vector<NamedPicture>& pictures) {
  std::string out =
      "// Generated at build time from the picture assets; edit those, not this file.\n"
      "#include \"core/screens/pictures.h\"\n\n"
      "namespace quorbel {\n";
  std::array<char, 32> cell{};
  for (const NamedPicture& picture : pictures) {
    out += "\n// From " + picture.assetName + ".\nconst ScreenImage " + picture.constantName + " = {{\n";
    for (size_t row = 0; row < PictureRows; ++row) {
      out += "    // row " + std::to_string(row + 1) + "\n   ";
      for (size_t column = 0; column < PictureColumns; ++column) {
        const size_t at = 2 * (row * PictureColumns + column);
        std::snprintf(cell.data(), cell.size(), " {0x%02X, 0x%02X},", picture.bytes[at], picture.bytes[at + 1]);
        out += cell.data();
        // Breaks the line after every eighth cell except the row's last, whose newline is added
        // after the loop; 80 columns make ten lines.
        if (column % 8 == 7 && column + 1 < PictureColumns) {
          out += "\n   ";
        }
      }
      out += "\n";
    }
    out += "}};\n";
  }
  out += "\n}  // namespace quorbel\n";
  return out;
}

}  // namespace tools
