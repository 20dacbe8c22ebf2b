// Plays the whole show headless and keeps the screen as it stands at each key wait: the
// title picture, the viewer's first page, the logo picture and the information picture.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/emulated/frame.h"
#include "platform/emulated/program_runner.h"

namespace render {

struct ShowCapture {
  platform::ProgramOutcome outcome;
  std::vector<platform::Frame> keyWaits;  // in the order the show reaches them
};

// `dataDirectory` holds the Quorbel.dat the viewer pages through.
ShowCapture captureShowAtKeyWaits(const std::filesystem::path& dataDirectory);

}  // namespace render
