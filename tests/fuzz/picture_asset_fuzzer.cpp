// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzzes the picture asset parser with any text: it must either give a picture or name what
// is wrong with it, by a line of the text, and never crash or read out of bounds.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "assets/compilers/picture_asset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tools::PictureAsset asset = tools::parsePictureAsset(text);
  for (const tools::AssetDiagnostic& diagnostic : asset.diagnostics) {
    if (diagnostic.message.empty() || tools::formatDiagnostic("fuzz.pic", diagnostic).empty()) {
      std::abort();
    }
  }
  return 0;
}
