// quorbel-render [--data-dir DIR] OUTPUT_DIR
// Plays the show headless and writes the screen at each key wait as a PNG, drawn as a VGA
// shows it: title.png, viewer.png, logo.png, info.png. Without --data-dir the viewer pages
// through a short built-in text.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "frontends/render/png_file.h"
#include "frontends/render/screen_raster.h"
#include "frontends/render/show_capture.h"

namespace {

constexpr std::array<std::string_view, 4> KeyWaitNames{"title", "viewer", "logo", "info"};

constexpr std::string_view BuiltInText =
    "Quorbel\r\n"
    "\r\n"
    "This page stands in for the text of Quorbel.dat.\r\n"
    "Up, Down, PgUp and PgDn page through it; Esc goes on to the logo.\r\n";

int usage() {
  std::cerr << "usage: quorbel-render [--data-dir DIR] OUTPUT_DIR\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path dataDirectory;
  std::filesystem::path outputDirectory;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--data-dir" && i + 1 < argc) {
      dataDirectory = argv[++i];
    } else if (!argument.empty() && argument.front() != '-' && outputDirectory.empty()) {
      outputDirectory = argument;
    } else {
      return usage();
    }
  }
  if (outputDirectory.empty()) {
    return usage();
  }
  std::error_code error;
  std::filesystem::path temporaryDirectory;
  if (dataDirectory.empty()) {
    temporaryDirectory = std::filesystem::temp_directory_path() / ("quorbel-render-" + std::to_string(::getpid()));
    std::filesystem::create_directories(temporaryDirectory);
    std::ofstream(temporaryDirectory / "Quorbel.dat", std::ios::binary) << BuiltInText;
    dataDirectory = temporaryDirectory;
  }
  const render::ShowCapture capture = render::captureShowAtKeyWaits(dataDirectory);
  if (!temporaryDirectory.empty()) {
    std::filesystem::remove_all(temporaryDirectory, error);
  }
  if (capture.outcome.ending != platform::ProgramOutcome::Ending::Exited || capture.outcome.exitCode != 0 ||
      capture.keyWaits.size() != KeyWaitNames.size()) {
    std::cerr << "quorbel-render: the show did not run through its " << KeyWaitNames.size() << " key waits (saw "
              << capture.keyWaits.size() << ", exit code " << static_cast<int>(capture.outcome.exitCode) << ")\n";
    return 1;
  }
  std::filesystem::create_directories(outputDirectory, error);
  for (size_t i = 0; i < KeyWaitNames.size(); ++i) {
    const auto path = outputDirectory / (std::string(KeyWaitNames[i]) + ".png");
    if (const std::string problem = render::writePng(render::rasterizeFrame(capture.keyWaits[i]), path);
        !problem.empty()) {
      std::cerr << "quorbel-render: " << problem << "\n";
      return 1;
    }
    std::cout << path.string() << "\n";
  }
  return 0;
}
