// SPDX-License-Identifier: GPL-2.0-or-later
// quorbel-make-pictures OUTPUT.cpp NAME=ASSET...
// Compiles picture assets into constant ScreenImages. Every fault in an asset is reported
// as "file:line: message" and fails the build; the output is only replaced when all are sound.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/compilers/picture_asset.h"
#include "assets/compilers/picture_source.h"

namespace {

// Each NAME=ASSET argument is split at its first '=', its asset is read and parsed, and the result
// is queued in argument order; the C++ text is made and written only after the last one. Names are
// pasted into that text as they stand, hence the identifier check. An unreadable or faulty asset
// clears sound but the loop goes on, so one run can report faults in several assets, whereas a
// malformed argument ends the run at once with status 2.
bool isIdentifier(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front())) != 0) {
    return false;
  }
  for (const char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_') {
      return false;
    }
  }
  return true;
}

bool readFile(const std::string& path, std::string& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  std::ostringstream buffer;
  // For an empty file this sets the fail bit on buffer, not on in, so the function still succeeds
  // and the parser reports the missing sections.
  buffer << in.rdbuf();
  contents = buffer.str();
  return !in.bad();
}

// Writes beside the target and renames, so an interrupted build never leaves half a file.
bool writeFileAtomically(const std::filesystem::path& path, const std::string& contents) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << contents;
    out.close();
    if (!out) {
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: quorbel-make-pictures OUTPUT.cpp NAME=ASSET...\n";
    return 2;
  }
  std::vector<tools::NamedPicture> pictures;
  bool sound = true;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    const size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    // Without an '=' the name is the whole argument and may well be an identifier, so npos needs
    // its own test.
    if (equals == std::string::npos || !isIdentifier(name)) {
      std::cerr << "quorbel-make-pictures: expected NAME=ASSET, got '" << argument << "'\n";
      return 2;
    }
    const std::string path = argument.substr(equals + 1);
    std::string text;
    if (!readFile(path, text)) {
      std::cerr << path << ":1: cannot read the asset\n";
      sound = false;
      continue;
    }
    tools::PictureAsset asset = tools::parsePictureAsset(text);
    for (const auto& diagnostic : asset.diagnostics) {
      std::cerr << tools::formatDiagnostic(path, diagnostic) << "\n";
    }
    sound = sound && asset.ok();
    // Faulty pictures are queued too, but sound is false by then and nothing queued gets written.
    pictures.push_back({name, std::filesystem::path(path).filename().string(), asset.bytes});
  }
  if (!sound) {
    return 1;
  }
  if (!writeFileAtomically(argv[1], tools::pictureSource(pictures))) {
    std::cerr << "quorbel-make-pictures: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
