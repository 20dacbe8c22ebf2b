// SPDX-License-Identifier: GPL-2.0-or-later
// quorbel-make-font FONT.psf[.gz] OUTPUT.cpp
// Turns an 8x16 console font whose first 256 glyphs are in code page 437 order (as the
// VGA's own ROM font) into the renderer's glyph table. The font is read from the installed
// system package at build time, so no glyph data lives in the repository.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The font is read whole into memory, its first glyph is located, and 256 times 16 bytes from
// there are printed as a C++ array initialiser. main calls readMaybeCompressed and then
// locateGlyphs, whose offset has a meaning only when the returned message is empty; both must
// succeed before output is built. The text goes to a temporary file that is renamed over the
// target as the last step, so a fault found earlier leaves an existing target as it was. Wrong
// usage exits with 2, other failures with 1.
constexpr size_t GlyphCount = 256;
constexpr size_t GlyphHeight = 16;
constexpr uint8_t FullBlock = 0xDB;

// gzread passes plain files through unchanged, so .psf and .psf.gz both work.
bool readMaybeCompressed(const std::string& path, std::vector<uint8_t>& bytes) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) {
    return false;
  }
  std::array<uint8_t, 8192> chunk{};
  int got = 0;
  while ((got = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  // gzread gives 0 at the end of the data and a negative value on an error. Both end the loop, so
  // the last value has to tell them apart.
  const bool failed = got < 0;
  gzclose(file);
  return !failed;
}

uint32_t little32(const std::vector<uint8_t>& bytes, size_t at) {
  // Each byte is widened before its shift, as a plain uint8_t would become a signed int and a high
  // byte could reach its sign bit. The bytes 72 B5 4A 86 give 0x864AB572. The caller makes sure
  // that at + 3 is inside the vector.
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Offset of the first glyph, or an error message.
std::string locateGlyphs(const std::vector<uint8_t>& font, size_t& offset) {
  // A PSF1 header is four bytes with the glyph height last. The format fixes the width at 8 and
  // has at least 256 glyphs, so height is all there is to check.
  if (font.size() >= 4 && font[0] == 0x36 && font[1] == 0x04) {  // PSF1
    if (font[3] != GlyphHeight) {
      return "glyphs are " + std::to_string(font[3]) + " lines high, expected 16";
    }
    offset = 4;
  } else if (font.size() >= 32 && little32(font, 0) == 0x864AB572u) {  // PSF2
    const uint32_t headerSize = little32(font, 8);
    const uint32_t glyphs = little32(font, 16);
    const uint32_t bytesPerGlyph = little32(font, 20);
    if (little32(font, 24) != GlyphHeight || little32(font, 28) != 8 || bytesPerGlyph != GlyphHeight) {
      return "glyphs are not 8x16";
    }
    if (glyphs < GlyphCount) {
      return "fewer than 256 glyphs";
    }
    // The glyphs start where the header says it ends, which need not be after the 32 bytes read
    // here.
    offset = headerSize;
  } else {
    return "not a PSF console font";
  }
  // A PSF1 font needs 4 + 256 * 16 = 4100 bytes. This comes before the block test, which reads
  // from 0xDB * 16 = 3504 bytes past the offset.
  if (font.size() < offset + GlyphCount * GlyphHeight) {
    return "file ends inside the glyph table";
  }
  for (size_t line = 0; line < GlyphHeight; ++line) {
    if (font[offset + FullBlock * GlyphHeight + line] != 0xFF) {
      return "glyph DBh is not a full block: not a code page 437 font";
    }
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: quorbel-make-font FONT.psf[.gz] OUTPUT.cpp\n";
    return 2;
  }
  std::vector<uint8_t> font;
  if (!readMaybeCompressed(argv[1], font)) {
    std::cerr << argv[1] << ": cannot read the font\n";
    return 1;
  }
  size_t offset = 0;
  if (const std::string problem = locateGlyphs(font, offset); !problem.empty()) {
    std::cerr << argv[1] << ": " << problem << "\n";
    return 1;
  }
  std::string out =
      "// Generated at build time from " + std::filesystem::path(argv[1]).filename().string() +
      " of the system's console fonts.\n#include \"frontends/raster/vga_font.h\"\n\nnamespace raster {\n\n"
      "const VgaFont VgaFont8x16 = {{\n";
  std::array<char, 16> hex{};
  for (size_t glyph = 0; glyph < GlyphCount; ++glyph) {
    out += "    {";
    for (size_t line = 0; line < GlyphHeight; ++line) {
      std::snprintf(hex.data(), hex.size(), line == 0 ? "0x%02X" : ", 0x%02X",
                    font[offset + glyph * GlyphHeight + line]);
      out += hex.data();
    }
    out += "},\n";
  }
  out += "}};\n\n}  // namespace raster\n";
  const std::string temporary = std::string(argv[2]) + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << out;
    // Closing flushes what is still buffered while the stream can be tested; the destructor would
    // hide a failed flush.
    file.close();
    if (!file) {
      std::cerr << "quorbel-make-font: cannot write " << temporary << "\n";
      return 1;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, argv[2], error);
  if (error) {
    std::cerr << "quorbel-make-font: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
