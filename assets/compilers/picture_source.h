// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the C++ source that defines picture constants from parsed assets.
#pragma once

#include <string>
#include <vector>

#include "assets/compilers/picture_asset.h"

namespace tools {

struct NamedPicture {
  std::string constantName;  // e.g. TitlePicture, defined in namespace quorbel
  std::string assetName;     // where it came from, for the reader of the generated file
  PictureBytes bytes;
};

std::string pictureSource(const std::vector<NamedPicture>& pictures);

}  // namespace tools
