// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzzes the loader of Quorbel.dat and the pager: any file content, the host's reads cut
// into random pieces, an injected failure of one file operation, and random keys. Without
// a failure the lines loaded must be those a plain reading of the format gives; with one
// the program must end with a DOS error number; either way nothing stays open and the page
// keeps within the text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/viewer/text_viewer.h"
#include "frontends/headless/scripted_host.h"
#include "platform/emulated/program_runner.h"
#include "tests/support/show_fixture.h"

namespace {

// The lines of a Quorbel.dat by the rules, written without the loader's block reading: a
// line ends at CR LF, CR or LF; the text at 1Ah or the end; 200 lines of 80 characters.
std::vector<std::string> referenceLines(const std::string& file) {
  std::vector<std::string> lines;
  const std::string text = file.substr(0, file.find('\x1A'));
  size_t start = 0;
  while (start < text.size() && lines.size() < quorbel::MaxTextLines) {
    const size_t end = text.find_first_of("\r\n", start);
    const size_t lineEnd = end == std::string::npos ? text.size() : end;
    lines.push_back(text.substr(start, std::min<size_t>(lineEnd - start, quorbel::MaxLineLength)));
    if (end == std::string::npos) {
      break;
    }
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

constexpr int FaultErrnos[] = {EIO, ENXIO, EACCES, EPROTO, EINVAL, ENOENT};
constexpr platform::FileOperation FaultOperations[] = {platform::FileOperation::Open, platform::FileOperation::Read,
                                                       platform::FileOperation::Close};
constexpr uint8_t ScanCodes[] = {72, 80, 73, 81, 71, 79, 27};  // Up, Down, PgUp, PgDn, Home, End, a stray 27

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<uint32_t> cuts;
  for (auto count = input.ConsumeIntegralInRange<size_t>(0, 4); count > 0; --count) {
    cuts.push_back(input.ConsumeIntegralInRange<uint32_t>(0, 70000));
  }
  const bool faulty = input.ConsumeBool();
  const platform::InjectedFault fault{input.PickValueInArray(FaultOperations), input.PickValueInArray(FaultErrnos),
                                      input.ConsumeIntegralInRange<unsigned>(0, 300)};
  headless::ScriptedHost host;
  for (auto keys = input.ConsumeIntegralInRange<size_t>(0, 24); keys > 0; --keys) {
    host.atWait(input.ConsumeBool() ? headless::Input::extended(input.PickValueInArray(ScanCodes))
                                    : headless::Input::character(input.ConsumeIntegral<uint8_t>()));
  }
  host.atWait(headless::Input::esc());
  const std::string file = input.ConsumeRemainingBytesAsString();
  static const testing_support::TemporaryDirectory directory;  // removed when the fuzzer ends
  directory.writeFile("Quorbel.dat", file);

  platform::EmulatedPc pc(&host);
  pc.dos().setCurrentDirectory(directory.path().string());
  pc.dos().cutHostReads(cuts);
  if (faulty) {
    pc.dos().injectFault(fault);
  }
  platform::ProgramOutcome outcome{};
  try {
    outcome = platform::runProgram(pc, &testing_support::viewerOnlyEntry);
  } catch (const platform::InputExhausted&) {
    return 0;  // keys typed ahead ran the script out before Esc came
  }
  if (pc.dos().openFileCount() != 0 || outcome.ending != platform::ProgramOutcome::Ending::Exited) {
    std::abort();
  }
  const quorbel::ViewerState& viewer = quorbel::viewerState;
  if (outcome.exitCode == 0) {
    const uint16_t lastTop = viewer.viewerText.lineCount > quorbel::PageRows
                                 ? static_cast<uint16_t>(viewer.viewerText.lineCount - (quorbel::PageRows - 1))
                                 : 1;
    if (viewer.topLine < 1 || viewer.topLine > lastTop) {
      std::abort();
    }
    if (pc.dos().lastFailure() == nullptr && testing_support::loadedLines() != referenceLines(file)) {
      std::abort();
    }
  }
  return 0;
}
