// SPDX-License-Identifier: GPL-2.0-or-later
// Reads one picture asset: a legend of attribute symbols, a glyph layer and an attribute
// layer with a row of cells for each row of the text screen (the format is described in docs/assets.md).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_mode.h"

namespace tools {

inline constexpr size_t PictureColumns = platform::TextColumns;
inline constexpr size_t PictureRows = platform::TextRows;

// Character byte then attribute byte, row by row: the layout of the adapter's text buffer.
using PictureBytes = std::array<uint8_t, platform::TextBufferBytes>;

struct AssetDiagnostic {
  size_t line;  // 1-based line of the asset file
  std::string message;
};

struct PictureAsset {
  PictureBytes bytes{};
  std::vector<AssetDiagnostic> diagnostics;  // empty when the asset is sound
  bool ok() const { return diagnostics.empty(); }
};

PictureAsset parsePictureAsset(std::string_view text);

// "file:line: message", the form editors and build logs link to.
std::string formatDiagnostic(std::string_view fileName, const AssetDiagnostic& diagnostic);

}  // namespace tools
