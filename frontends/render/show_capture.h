// Plays the whole show headless and keeps the screen as it stands at each key wait: the
// title picture, the viewer's first page, the logo picture and the information picture;
// and the screen the show leaves behind when it has ended.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/emulated/frame.h"
#include "platform/emulated/program_runner.h"

namespace render {

struct ShowCapture {
  platform::ProgramOutcome outcome;
  std::vector<platform::Frame> keyWaits;  // in the order the show reaches them
  platform::Frame finalScreen;            // the cursor in its blink phase that shows
};

// `dataDirectory` holds the Quorbel.dat the viewer pages through.
ShowCapture captureShowAtKeyWaits(const std::filesystem::path& dataDirectory);

}  // namespace render
