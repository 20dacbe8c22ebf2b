// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/conformance/conformance_cases.h"

#include <fstream>
#include <map>
#include <string_view>

#include "frontends/render/key_script.h"
#include "tests/support/show_fixture.h"

namespace conformance {

namespace {

using Data = ConformanceCase::Data;

// "Line 1" to "Line <count>", each ended by `end`.
std::string numberedLines(int count, const std::string& end) {
  std::string text;
  for (int line = 1; line <= count; ++line) {
    text += "Line " + std::to_string(line) + end;
  }
  return text;
}

// The bytes run from 00h to FFh in order, so NUL comes first and the line ends, BEL, BS and Ctrl-Z
// fall among them. The text has to stay a std::string: as a C string it would end at the first
// byte.
std::string everyByteValue() {
  std::string text;
  for (int byte = 0; byte < 256; ++byte) {
    text += static_cast<char>(byte);
  }
  return text;
}

// Title, then the pager both ways and past its ends, then the logo and the information.
constexpr const char* PagingKeys = "Space PgDn Down PgDn PgDn Up PgUp Esc Space Space";

// Several cases come in pairs on either side of a limit, such as 23 and 24 lines or 200 and 201.
// Names must be unique, as they serve as test names and as folder names in the export.
std::vector<ConformanceCase> makeCases() {
  // The letter changes after column 80, so a screen shows at once whether anything beyond the
  // row's width was kept: one X in the second line, twenty Y in the third.
  const std::string x80(80, 'a');
  const std::string x81 = std::string(80, 'b') + "X";
  const std::string x100 = std::string(80, 'c') + std::string(20, 'Y');
  return {
      {"CrLfLineEnds", Data::Text, numberedLines(30, "\r\n"), PagingKeys},
      {"LfLineEnds", Data::Text, numberedLines(30, "\n"), PagingKeys},
      {"LoneCrLineEnds", Data::Text, numberedLines(30, "\r"), PagingKeys},
      {"LfCrLineEnds", Data::Text, numberedLines(30, "\n\r"), PagingKeys},
      {"CtrlZInsideALine", Data::Text,
       "first\r\nsecond\r\nthi\x1A"
       "rd\r\nfourth\r\n",
       PagingKeys},
      {"CtrlZInALongLinesDroppedTail", Data::Text,
       "short\r\n" + std::string(90, 'y') +
           "\x1A"
           "zz\r\nafter\r\n",
       PagingKeys},
      {"Lines80And81And100Columns", Data::Text, x80 + "\r\n" + x81 + "\r\n" + x100 + "\r\nnext\r\n", PagingKeys},
      {"Lines23", Data::Text, numberedLines(23, "\r\n"), PagingKeys},
      {"Lines24", Data::Text, numberedLines(24, "\r\n"), PagingKeys},
      {"Lines200", Data::Text, numberedLines(200, "\r\n"), PagingKeys},
      {"Lines201", Data::Text, numberedLines(201, "\r\n"), PagingKeys},
      {"Lines250", Data::Text, numberedLines(250, "\r\n"), PagingKeys},
      {"EmptyFile", Data::Text, "", PagingKeys},
      {"Every256ByteValues", Data::Text, everyByteValue(), PagingKeys},
      {"BelAndBs", Data::Text, "abc\bdef\r\nbell\ahere\r\nrow three\r\n", PagingKeys},
      {"MissingFile", Data::Missing, "", "Space"},
      {"DirectoryInItsPlace", Data::Directory, "", "Space"},
  };
}

}  // namespace

const std::vector<ConformanceCase>& conformanceCases() {
  // Built on the first call and kept until the program ends, so the reference stays valid and no
  // other file's static initialisation has to come first.
  static const std::vector<ConformanceCase> cases = makeCases();
  return cases;
}

void prepareData(const ConformanceCase& conformanceCase, const std::filesystem::path& directory) {
  const std::filesystem::path file = directory / "Quorbel.dat";
  switch (conformanceCase.data) {
    case Data::Text:
      // Binary mode keeps the line ends under test as they are. The temporary stream closes at the
      // end of this statement, so the file is complete before a show opens it.
      std::ofstream(file, std::ios::binary) << conformanceCase.text;
      break;
    case Data::Directory:
      std::filesystem::create_directories(file);
      break;
    // Nothing is removed, so the directory must not already hold a Quorbel.dat.
    case Data::Missing:
      break;
  }
}

// Plays in a temporary directory of its own, apart from the one the tested build uses. The keys
// come from the same script that keyNames parses, so a test can type by name what this run was
// fed.
render::ScriptedShow referenceRun(const ConformanceCase& conformanceCase, render::StandardOutput output) {
  const testing_support::TemporaryDirectory directory;
  prepareData(conformanceCase, directory.path());
  return render::playShowWithKeys(directory.path(), render::parseKeyScript(conformanceCase.keys).inputs, output);
}

std::vector<std::string> keyNames(const ConformanceCase& conformanceCase) {
  return render::parseKeyScript(conformanceCase.keys).names;
}

std::string xKeyFor(const std::string& keyName, std::string_view breakKey) {
  static const std::map<std::string, std::string> keys{
      {"Space", "space"}, {"Enter", "Return"}, {"Esc", "Escape"}, {"Up", "Up"},   {"Down", "Down"},
      {"PgUp", "Prior"},  {"PgDn", "Next"},    {"Home", "Home"},  {"End", "End"},
  };
  // Break is settled first because its keys depend on the build, for example "ctrl+c". For a name
  // not in the table, at() throws, so a misspelt key fails the test rather than being typed as
  // something else.
  return keyName == "Break" ? std::string(breakKey) : keys.at(keyName);
}

}  // namespace conformance
