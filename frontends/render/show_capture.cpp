#include "frontends/render/show_capture.h"

#include "core/show/program.h"
#include "frontends/headless/scripted_host.h"

namespace render {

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
  capture.finalScreen.cursorBlinkOn = true;
  return capture;
}

}  // namespace render
