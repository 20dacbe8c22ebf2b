// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/render/show_capture.h"

#include "core/show/program.h"

namespace render {

// Runs the show on an emulated PC with scripted keys, keeping the frame at each key wait and the
// one left at the end. Answers and observers are set on the host before the run, which fills the
// result through them. One function gives four fixed keys; the other takes the caller's and also
// collects standard output.
ShowCapture captureShowAtKeyWaits(const std::filesystem::path& dataDirectory) {
  headless::ScriptedHost host;
  host.atWait(headless::Input::character(' '))
      .atWait(headless::Input::esc())
      .atWait(headless::Input::character(' '))
      .atWait(headless::Input::character(' '));
  ShowCapture capture{};
  host.observeWaits([&capture](platform::EmulatedPc& pc, size_t /*waitNumber*/) {
    capture.keyWaits.push_back(platform::captureFrame(pc));
  });
  platform::EmulatedPc pc(&host);
  pc.dos().setCurrentDirectory(dataDirectory.string());
  capture.outcome = platform::runProgram(pc, &quorbel::programEntry);
  capture.finalScreen = platform::captureFrame(pc);
  // Drawing leaves the cursor out while this is false, so setting it makes the picture independent
  // of the blink phase at the end.
  capture.finalScreen.cursorBlinkOn = true;
  return capture;
}

ScriptedShow playShowWithKeys(const std::filesystem::path& dataDirectory, const std::vector<headless::Input>& inputs,
                              StandardOutput output) {
  headless::ScriptedHost host;
  for (const headless::Input& input : inputs) {
    host.atWait(input);
  }
  ScriptedShow show{};
  host.observeWaits([&show](platform::EmulatedPc& pc, size_t /*waitNumber*/) {
    show.keyWaits.push_back(platform::captureFrame(pc));
  });
  host.observeStandardOutput([&show](char character) { show.standardOutput.push_back(character); });
  // The PC holds a pointer to the host, so the host is declared first and destroyed last.
  platform::EmulatedPc pc(&host);
  pc.dos().setCurrentDirectory(dataDirectory.string());
  if (output == StandardOutput::Redirected) {
    pc.redirectStandardOutput();
  }
  show.outcome = platform::runProgram(pc, &quorbel::programEntry);
  // Taken however the run ended, even when the keys ran out at a wait.
  show.end = platform::captureFrame(pc);
  return show;
}

}  // namespace render
