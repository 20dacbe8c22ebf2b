// SPDX-License-Identifier: GPL-2.0-or-later
// Plays the whole show headless and keeps the screen as it stands at each key wait: the
// title picture, the viewer's first page, the logo picture and the information picture;
// and the screen the show leaves behind when it has ended; or with keys of the caller's,
// wherever they lead.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "frontends/headless/scripted_host.h"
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

// The show played with `inputs` answering its key waits in turn: the screen at each key
// wait it reached, the screen once it ended (a failure's report on it, as on a console),
// and what it wrote to standard output.
struct ScriptedShow {
  platform::ProgramOutcome outcome;
  std::vector<platform::Frame> keyWaits;
  platform::Frame end;
  std::string standardOutput;
};
// Console: standard output shows on the screen too, as it does on a console; Redirected:
// it goes only to `standardOutput`, as into a file.
enum class StandardOutput : uint8_t { Console, Redirected };
ScriptedShow playShowWithKeys(const std::filesystem::path& dataDirectory, const std::vector<headless::Input>& inputs,
                              StandardOutput output = StandardOutput::Console);

}  // namespace render
