// SPDX-License-Identifier: GPL-2.0-or-later
// Writes a raster as an 8-bit RGB PNG file.
#pragma once

#include <filesystem>
#include <string>

#include "frontends/raster/screen_raster.h"

namespace render {

// Empty on success, else what went wrong.
std::string writePng(const raster::Raster& raster, const std::filesystem::path& path);

}  // namespace render
