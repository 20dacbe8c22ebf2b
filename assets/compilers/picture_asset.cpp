// SPDX-License-Identifier: GPL-2.0-or-later
#include "assets/compilers/picture_asset.h"

#include <optional>

#include "assets/compilers/picture_glyphs.h"
#include "charsets/utf8.h"

namespace tools {

namespace {

// The text is walked once, line by line, filling the picture and gathering faults instead of
// stopping at the first. parseLine strips a line and passes it to the handler of the section that
// startSection last chose. Attribute cells are looked up in the legend as they are read, so the
// legend has to come before the attribute layer; the glyph layer may stand anywhere, since it
// fills the even bytes and the attributes the odd ones. finish runs last, because missing sections
// and wrong row counts show only at the end.
enum class Section : uint8_t { None, Legend, Glyphs, Attributes };

constexpr char RowFrame = '|';

struct Layer {
  std::string_view name;
  std::string_view rowName;  // how its rows are named in messages
  size_t headerLine = 0;     // 0 while the section has not appeared
  // Index of the next row while reading, and the total at the end. It runs on past PictureRows so
  // that finish can report the surplus.
  size_t rows = 0;
};

std::optional<uint8_t> hexDigit(char digit) {
  if (digit >= '0' && digit <= '9') {
    return static_cast<uint8_t>(digit - '0');
  }
  if (digit >= 'A' && digit <= 'F') {
    return static_cast<uint8_t>(digit - 'A' + 10);
  }
  if (digit >= 'a' && digit <= 'f') {
    return static_cast<uint8_t>(digit - 'a' + 10);
  }
  return std::nullopt;
}

std::string_view trimRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

std::string_view trimLeft(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  return text;
}

// parseLine takes a leading '#' as a comment and a leading '[' as a section header, so neither
// could begin a legend entry. Bytes from 0x80 up fail one of the first two comparisons, whether
// char is signed or not.
bool isLegendSymbol(char symbol) {
  return symbol > ' ' && symbol < 0x7F && symbol != '#' && symbol != '[' && symbol != RowFrame;
}

class Parser {
 public:
  PictureAsset run(std::string_view text) {
    size_t lineNumber = 0;
    while (!text.empty()) {
      const size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      // A last line without a newline is still read, and a final newline adds no empty line:
      // "a\nb" and "a\nb\n" both count two.
      text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
      ++lineNumber;
      if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
      }
      parseLine(lineNumber, line);
    }
    // Empty text has no lines, but diagnostics count from 1.
    finish(lineNumber == 0 ? 1 : lineNumber);
    // A member is not moved implicitly on return. The parser is spent afterwards, so each text
    // gets a new one.
    return std::move(asset_);
  }

 private:
  void error(size_t line, std::string message) { asset_.diagnostics.push_back({line, std::move(message)}); }

  void parseLine(size_t lineNumber, std::string_view line) {
    // Blanks that are cells survive the trimming because the '|' frame stands outside them. The
    // frame also keeps a row whose first cell is '#' from being taken as a comment.
    const std::string_view content = trimLeft(trimRight(line));
    if (content.empty() || content.front() == '#') {
      return;
    }
    if (content.front() == '[') {
      startSection(lineNumber, content);
      return;
    }
    switch (section_) {
      case Section::None:
        error(lineNumber, "text before the first section; expected [legend], [glyphs] or [attributes]");
        break;
      case Section::Legend:
        parseLegendEntry(lineNumber, content);
        break;
      case Section::Glyphs:
        parseRow(lineNumber, content, glyphs_, &Parser::parseGlyphCells);
        break;
      case Section::Attributes:
        parseRow(lineNumber, content, attributes_, &Parser::parseAttributeCells);
        break;
    }
  }

  void startSection(size_t lineNumber, std::string_view header) {
    Section next = Section::None;
    // Points at the field that holds the section's header line; 0 there means not seen yet, as
    // line numbers start at 1.
    size_t* seenAt = nullptr;
    if (header == "[legend]") {
      next = Section::Legend;
      seenAt = &legendLine_;
    } else if (header == "[glyphs]") {
      next = Section::Glyphs;
      seenAt = &glyphs_.headerLine;
    } else if (header == "[attributes]") {
      next = Section::Attributes;
      seenAt = &attributes_.headerLine;
    } else {
      error(lineNumber, "unknown section " + std::string(header) + "; expected [legend], [glyphs] or [attributes]");
      section_ = Section::None;
      skipping_ = true;
      return;
    }
    // A repeated section keeps the first one's line and contents. It still becomes the current
    // section, and its handlers drop its lines because of skipping_.
    if (*seenAt != 0) {
      error(lineNumber, std::string(header) + " appears a second time (first on line " + std::to_string(*seenAt) + ")");
      skipping_ = true;
    } else {
      *seenAt = lineNumber;
      skipping_ = false;
    }
    section_ = next;
  }

  void parseLegendEntry(size_t lineNumber, std::string_view entry) {
    if (skipping_) {
      return;
    }
    const char symbol = entry.front();
    if (!isLegendSymbol(symbol)) {
      error(lineNumber, "legend symbol must be a printable ASCII character other than '#', '[' and '|'");
      return;
    }
    const std::string_view rest = trimLeft(entry.substr(1));
    // The length tests come first, as they guard the indexing after them. Text after the digits is
    // ignored if a blank parts it from them: "A 1F title" is accepted, "A 1F2" is not.
    if (entry.size() < 2 || (entry[1] != ' ' && entry[1] != '\t') || rest.size() < 2 ||
        (rest.size() > 2 && rest[2] != ' ' && rest[2] != '\t')) {
      error(lineNumber,
            std::string("legend entry for '") + symbol + "' must be the symbol, a space and two hex digits");
      return;
    }
    const auto high = hexDigit(rest[0]);
    const auto low = hexDigit(rest[1]);
    if (!high || !low) {
      error(lineNumber, std::string("legend entry for '") + symbol + "': '" + std::string(rest.substr(0, 2)) +
                            "' is not a two-digit hex attribute");
      defineRejected(symbol, lineNumber);
      return;
    }
    // The first digit is the high half: "1F" gives (1 << 4) | 15 = 0x1F.
    const auto attribute = static_cast<uint8_t>((*high << 4) | *low);
    if (platform::attributeBlinks(attribute)) {
      error(lineNumber, std::string("legend entry for '") + symbol + "': attribute " + std::string(rest.substr(0, 2)) +
                            "h sets bit 7, which blinks on a VGA; pictures keep it clear");
      defineRejected(symbol, lineNumber);
      return;
    }
    auto& slot = legend_[static_cast<unsigned char>(symbol)];
    // The first definition stays in force. The test is on the line and not the attribute, since 00
    // is a valid attribute.
    if (slot.definedAt != 0) {
      error(lineNumber,
            std::string("legend symbol '") + symbol + "' is already defined on line " + std::to_string(slot.definedAt));
      return;
    }
    slot = {attribute, lineNumber};
  }

  // A symbol whose entry was refused still counts as defined, so that its uses in the
  // attribute layer do not repeat the one fault once per cell.
  void defineRejected(char symbol, size_t lineNumber) {
    auto& slot = legend_[static_cast<unsigned char>(symbol)];
    // An earlier definition is kept. The zero stored otherwise belongs to an asset that already
    // has a fault, so ok() is false.
    if (slot.definedAt == 0) {
      slot = {0, lineNumber};
    }
  }

  using CellParser = void (Parser::*)(size_t lineNumber, size_t row, const std::vector<char32_t>& cells);

  // A row with a broken frame or bad cells is still counted, so the rows after it keep their
  // places and finish does not add a false row count to the fault.
  void parseRow(size_t lineNumber, std::string_view framed, Layer& layer, CellParser parseCells) {
    if (skipping_) {
      return;
    }
    // The length test catches a lone '|', which would otherwise pass as both ends of the frame.
    if (framed.size() < 2 || framed.front() != RowFrame || framed.back() != RowFrame) {
      error(lineNumber, std::string(layer.name) + " row must start and end with '|'");
      ++layer.rows;
      return;
    }
    // Surplus rows are counted but not read, as their cells would fall outside the picture's
    // bytes.
    if (layer.rows < PictureRows) {
      parseCellsOfRow(lineNumber, framed.substr(1, framed.size() - 2), layer, parseCells);
    }
    ++layer.rows;
  }

  // Every layer's row is 80 UTF-8 characters; the layer's parser reads them.
  void parseCellsOfRow(size_t lineNumber, std::string_view cells, const Layer& layer, CellParser parseCells) {
    const utf8::DecodedText decoded = utf8::decode(cells);
    if (decoded.invalidAt) {
      error(lineNumber, "column " + std::to_string(decoded.codePoints.size() + 1) + ": malformed UTF-8");
      return;
    }
    // Cells are code points, not bytes: 80 full blocks take 240 bytes in UTF-8. The cell parsers
    // index every column and rely on this test.
    if (decoded.codePoints.size() != PictureColumns) {
      error(lineNumber, std::string(layer.rowName) + " row has " + std::to_string(decoded.codePoints.size()) +
                            " cells, expected " + std::to_string(PictureColumns));
      return;
    }
    (this->*parseCells)(lineNumber, layer.rows, decoded.codePoints);
  }

  void parseGlyphCells(size_t lineNumber, size_t row, const std::vector<char32_t>& cells) {
    for (size_t column = 0; column < PictureColumns; ++column) {
      const char32_t codePoint = cells[column];
      const auto byte = pictureGlyphByte(codePoint);
      if (!byte) {
        error(lineNumber, "column " + std::to_string(column + 1) + ": " + describeCodePoint(codePoint) +
                              " is not a picture glyph (printable ASCII or one of ░▒▓█▄▌▐▀■·)");
        continue;
      }
      // With 80 columns, row 1, column 2 has its character at 2 * (80 + 2) = 164 and its attribute
      // at 165. A refused cell keeps its zero, and the loop goes on to report others in the row.
      asset_.bytes[2 * (row * PictureColumns + column)] = *byte;
    }
  }

  void parseAttributeCells(size_t lineNumber, size_t row, const std::vector<char32_t>& cells) {
    for (size_t column = 0; column < PictureColumns; ++column) {
      const char32_t symbol = cells[column];
      // The bound keeps a code point such as U+2591 from indexing past the table. A space can't be
      // a legend symbol, so a blank attribute cell is a fault.
      const LegendEntry* entry = symbol < 0x80 ? &legend_[symbol] : nullptr;
      if (entry == nullptr || entry->definedAt == 0) {
        const std::string shown = symbol > ' ' && symbol < 0x7F ? "'" + std::string(1, static_cast<char>(symbol)) + "'"
                                                                : describeCodePoint(symbol);
        error(lineNumber, "column " + std::to_string(column + 1) + ": symbol " + shown + " is not in the legend");
        continue;
      }
      asset_.bytes[2 * (row * PictureColumns + column) + 1] = entry->attribute;
    }
  }

  void finish(size_t lastLine) {
    if (legendLine_ == 0) {
      error(lastLine, "missing [legend] section");
    }
    for (const Layer* layer : {&glyphs_, &attributes_}) {
      // A missing layer gets only this message, not a second one about having 0 rows.
      if (layer->headerLine == 0) {
        error(lastLine, "missing [" + std::string(layer->name) + "] section");
      } else if (layer->rows != PictureRows) {
        error(layer->headerLine, "[" + std::string(layer->name) + "] has " + std::to_string(layer->rows) +
                                     " rows, expected " + std::to_string(PictureRows));
      }
    }
  }

  struct LegendEntry {
    uint8_t attribute = 0;
    size_t definedAt = 0;
  };

  PictureAsset asset_;
  Section section_ = Section::None;
  bool skipping_ = false;
  size_t legendLine_ = 0;
  // Indexed by the symbol's character code; a definedAt of 0 marks a free slot.
  std::array<LegendEntry, 256> legend_{};
  Layer glyphs_{"glyphs", "glyph"};
  Layer attributes_{"attributes", "attribute"};
};

}  // namespace

PictureAsset parsePictureAsset(std::string_view text) { return Parser{}.run(text); }

std::string formatDiagnostic(std::string_view fileName, const AssetDiagnostic& diagnostic) {
  return std::string(fileName) + ":" + std::to_string(diagnostic.line) + ": " + diagnostic.message;
}

}  // namespace tools
