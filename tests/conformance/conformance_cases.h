// SPDX-License-Identifier: GPL-2.0-or-later
// One table of text files and key scripts that every build of the show must play alike:
// the same screen at every key wait and at the end, the same exit code, the same report.
// Each build's test plays every case and holds it against the headless machine's run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/render/show_capture.h"

namespace conformance {

struct ConformanceCase {
  enum class Data : uint8_t { Text, Missing, Directory };  // what "Quorbel.dat" is
  std::string name;                                        // letters, digits and underscores: it names a test
  Data data;
  std::string text;
  std::string keys;  // a key script (frontends/render/key_script.h)
};

// Names the case in test output instead of dumping its bytes.
inline void PrintTo(const ConformanceCase& conformanceCase, std::ostream* out) { *out << conformanceCase.name; }

const std::vector<ConformanceCase>& conformanceCases();

// Puts the case's "Quorbel.dat" (or a directory of that name, or nothing) into `directory`.
void prepareData(const ConformanceCase& conformanceCase, const std::filesystem::path& directory);

// The headless machine's run of the case: what every build is held against.
render::ScriptedShow referenceRun(const ConformanceCase& conformanceCase, render::StandardOutput output);

// The key script's names, one per key wait.
std::vector<std::string> keyNames(const ConformanceCase& conformanceCase);

// The X key (as xdotool names it) that a key name of the scripts is typed as on an X
// display; Break is `breakKey`, the keys the build under test takes as the break key.
std::string xKeyFor(const std::string& keyName, std::string_view breakKey);

}  // namespace conformance
