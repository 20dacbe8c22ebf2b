// SPDX-License-Identifier: GPL-2.0-or-later
// quorbel-conformance-cases OUT_DIR: writes the table of cases for the web page's browser
// tests, which play them in JavaScript: OUT_DIR/<case>/data/ holds the case's Quorbel.dat
// (or a directory of that name, or nothing) and OUT_DIR/<case>/keys.txt its key script.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tests/conformance/conformance_cases.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: quorbel-conformance-cases OUT_DIR\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  for (const conformance::ConformanceCase& c : conformance::conformanceCases()) {
    const std::filesystem::path folder = out / c.name;
    std::filesystem::create_directories(folder / "data");
    conformance::prepareData(c, folder / "data");
    std::ofstream(folder / "keys.txt", std::ios::binary) << c.keys;
  }
  return 0;
}
