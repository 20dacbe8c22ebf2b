// SPDX-License-Identifier: GPL-2.0-or-later
// The picture asset parser: what a sound asset becomes, and where each kind of fault is
// reported.
#include "assets/compilers/picture_asset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tools::parsePictureAsset;
using tools::PictureColumns;
using tools::PictureRows;

// A sound asset, one string per line; tests break one line of it.
struct AssetLines {
  std::vector<std::string> lines;

  static constexpr size_t LegendLine = 2;        // "[legend]"
  static constexpr size_t GlyphsHeaderLine = 6;  // "[glyphs]"
  static constexpr size_t FirstGlyphRowLine = 7;
  static constexpr size_t AttributesHeaderLine = FirstGlyphRowLine + PictureRows + 1;
  static constexpr size_t FirstAttributeRowLine = AttributesHeaderLine + 1;

  AssetLines() {
    lines = {"# a test picture", "[legend]", ". 0F  blank", "g 07  grey", "", "[glyphs]"};
    for (size_t row = 0; row < PictureRows; ++row) {
      lines.push_back("|" + std::string(PictureColumns, ' ') + "|");
    }
    lines.emplace_back();
    lines.emplace_back("[attributes]");
    for (size_t row = 0; row < PictureRows; ++row) {
      lines.push_back("|" + std::string(PictureColumns, '.') + "|");
    }
  }
  std::string& line(size_t number) { return lines.at(number - 1); }
  std::string text(const std::string& ending = "\n") const {
    std::string joined;
    for (const auto& l : lines) {
      joined += l + ending;
    }
    return joined;
  }
};

TEST(PictureAsset, ReadsGlyphsAndAttributesIntoTheirCells) {
  AssetLines asset;
  // Row 3, columns 2-4: light shade, 'A', middle dot; grey attribute on column 3.
  asset.line(AssetLines::FirstGlyphRowLine + 2) = "| ░A·" + std::string(PictureColumns - 4, ' ') + "|";
  asset.line(AssetLines::FirstAttributeRowLine + 2) = "|..g" + std::string(PictureColumns - 3, '.') + "|";
  const auto parsed = parsePictureAsset(asset.text());
  ASSERT_TRUE(parsed.ok()) << parsed.diagnostics.front().message;
  const auto cell = [&](size_t column, size_t row) {
    const size_t at = 2 * ((row - 1) * PictureColumns + (column - 1));
    return std::pair{parsed.bytes[at], parsed.bytes[at + 1]};
  };
  EXPECT_EQ(cell(1, 3), (std::pair<uint8_t, uint8_t>{' ', 0x0F}));
  EXPECT_EQ(cell(2, 3), (std::pair<uint8_t, uint8_t>{0xB0, 0x0F}));
  EXPECT_EQ(cell(3, 3), (std::pair<uint8_t, uint8_t>{'A', 0x07}));
  EXPECT_EQ(cell(4, 3), (std::pair<uint8_t, uint8_t>{0xFA, 0x0F}));
  EXPECT_EQ(cell(80, 25), (std::pair<uint8_t, uint8_t>{' ', 0x0F}));
}

TEST(PictureAsset, AcceptsCarriageReturnLineEndsAndIndentedRows) {
  AssetLines asset;
  asset.line(AssetLines::FirstGlyphRowLine) = "   " + asset.line(AssetLines::FirstGlyphRowLine);
  EXPECT_TRUE(parsePictureAsset(asset.text("\r\n")).ok());
}

struct FaultCase {
  std::string name;
  size_t line;  // which line of the sound asset to replace
  std::string replacement;
  size_t reportedLine;
  std::string message;  // a part of the reported message
};

// The case's name, not its bytes: ctest's test names carry what this prints.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class PictureAssetFault : public testing::TestWithParam<FaultCase> {};

TEST_P(PictureAssetFault, IsReportedAtItsLine) {
  const FaultCase& fault = GetParam();
  AssetLines asset;
  asset.line(fault.line) = fault.replacement;
  const auto parsed = parsePictureAsset(asset.text());
  ASSERT_EQ(parsed.diagnostics.size(), 1u) << (parsed.ok() ? "accepted" : parsed.diagnostics.front().message);
  EXPECT_EQ(parsed.diagnostics.front().line, fault.reportedLine);
  EXPECT_NE(parsed.diagnostics.front().message.find(fault.message), std::string::npos)
      << parsed.diagnostics.front().message;
}

const std::string Blanks79(PictureColumns - 1, ' ');
constexpr size_t G = AssetLines::FirstGlyphRowLine;
constexpr size_t A = AssetLines::FirstAttributeRowLine;

INSTANTIATE_TEST_SUITE_P(
    Faults, PictureAssetFault,
    testing::Values(
        FaultCase{"ShortGlyphRow", G + 4, "|" + Blanks79 + "|", G + 4, "has 79 cells, expected 80"},
        FaultCase{"LongAttributeRow", A + 1, "|" + std::string(PictureColumns + 1, '.') + "|", A + 1,
                  "has 81 cells, expected 80"},
        FaultCase{"NonAsciiSymbol", A + 3, "|..░" + std::string(PictureColumns - 3, '.') + "|", A + 3,
                  "column 3: symbol U+2591"},
        FaultCase{"UnknownSymbol", A + 2, "|....x" + std::string(PictureColumns - 5, '.') + "|", A + 2,
                  "column 5: symbol 'x' is not in the legend"},
        FaultCase{"GlyphOutsideTheSet", G, "|  é" + std::string(PictureColumns - 3, ' ') + "|", G, "column 3: U+00E9"},
        FaultCase{"BoxDrawingIsNotAPictureGlyph", G, "|─" + Blanks79 + "|", G, "column 1: U+2500"},
        FaultCase{"TabInARow", G + 1, "|\t" + Blanks79 + "|", G + 1, "column 1: U+0009"},
        FaultCase{"MalformedUtf8", G + 2, "|ab\xC3" + std::string(PictureColumns - 3, ' ') + "|", G + 2,
                  "column 3: malformed UTF-8"},
        FaultCase{"RowWithoutFrame", G + 3, std::string(PictureColumns, ' ') + "|", G + 3, "start and end with '|'"},
        FaultCase{"BlinkingAttribute", 4, "g 87  grey", 4, "sets bit 7"},
        FaultCase{"AttributeNotHex", 4, "g 0G", 4, "not a two-digit hex attribute"},
        FaultCase{"LegendWithoutAttribute", 4, "g", 4, "two hex digits"},
        FaultCase{"DuplicateSymbol", 4, ". 07", 4, "already defined on line 3"},
        FaultCase{"UnknownSection", AssetLines::GlyphsHeaderLine - 1, "[colours]", AssetLines::GlyphsHeaderLine - 1,
                  "unknown section [colours]"},
        FaultCase{"TextOutsideSections", 1, "hello", 1, "before the first section"}),
    [](const testing::TestParamInfo<FaultCase>& param) { return param.param.name; });

TEST(PictureAsset, WrongRowCountsAreReportedAtTheirSectionHeader) {
  AssetLines missingRow;
  missingRow.lines.erase(missingRow.lines.begin() + AssetLines::FirstGlyphRowLine);  // 24 glyph rows
  const auto parsed = parsePictureAsset(missingRow.text());
  ASSERT_EQ(parsed.diagnostics.size(), 1u);
  EXPECT_EQ(parsed.diagnostics.front().line, AssetLines::GlyphsHeaderLine);
  EXPECT_EQ(parsed.diagnostics.front().message, "[glyphs] has 24 rows, expected 25");

  AssetLines extraRow;
  extraRow.lines.push_back(extraRow.lines.back());  // 26 attribute rows
  const auto extra = parsePictureAsset(extraRow.text());
  ASSERT_EQ(extra.diagnostics.size(), 1u);
  EXPECT_EQ(extra.diagnostics.front().line, AssetLines::AttributesHeaderLine);
  EXPECT_EQ(extra.diagnostics.front().message, "[attributes] has 26 rows, expected 25");
}

TEST(PictureAsset, MissingSectionsAreReportedAtTheLastLine) {
  AssetLines asset;
  asset.lines.resize(AssetLines::AttributesHeaderLine - 1);
  const auto parsed = parsePictureAsset(asset.text());
  ASSERT_EQ(parsed.diagnostics.size(), 1u);
  EXPECT_EQ(parsed.diagnostics.front().line, asset.lines.size());
  EXPECT_EQ(parsed.diagnostics.front().message, "missing [attributes] section");
  EXPECT_EQ(parsePictureAsset("").diagnostics.size(), 3u);
}

TEST(PictureAsset, ARefusedLegendEntryIsReportedOnceNotAtEveryUse) {
  AssetLines asset;
  asset.line(4) = "g 8F";
  asset.line(A) = "|" + std::string(PictureColumns, 'g') + "|";
  const auto parsed = parsePictureAsset(asset.text());
  ASSERT_EQ(parsed.diagnostics.size(), 1u);
  EXPECT_EQ(parsed.diagnostics.front().line, 4u);
}

TEST(PictureAsset, ReportsEveryFaultNotJustTheFirst) {
  AssetLines asset;
  asset.line(G + 1) = "|" + Blanks79 + "|";
  asset.line(A + 9) = "|?" + std::string(PictureColumns - 1, '.') + "|";
  const auto parsed = parsePictureAsset(asset.text());
  ASSERT_EQ(parsed.diagnostics.size(), 2u);
  EXPECT_EQ(parsed.diagnostics[0].line, G + 1);
  EXPECT_EQ(parsed.diagnostics[1].line, A + 9);
  EXPECT_EQ(tools::formatDiagnostic("assets/pictures/title.pic", parsed.diagnostics[1]),
            "assets/pictures/title.pic:" + std::to_string(A + 9) + ": column 1: symbol '?' is not in the legend");
}

}  // namespace
