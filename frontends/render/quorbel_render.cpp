// SPDX-License-Identifier: GPL-2.0-or-later
// quorbel-render [--data-dir DIR] [--keys SCRIPT] [--aspect=square|4:3] OUTPUT_DIR
// (the front ends' command line, frontends/common/command_line.h)
// Plays the show headless and writes the screen at each key wait as a PNG, drawn as a VGA
// shows it: title.png, viewer.png, logo.png, info.png; then plays it once more on the
// virtual clock and writes the whole show, as a person would watch and page it, as
// show.gif, opening on the title picture. Without --data-dir the viewer pages through a
// short built-in text. The pictures are the exact 720x400 raster (square pixels, the
// default) or 720x540 as a VGA monitor showed it (4:3).
//
// With --keys the keys of SCRIPT (key_script.h) answer the show's key waits in turn instead:
// the screen at each wait goes to wait-01.png, wait-02.png, ..., the screen as the show
// ended to end.png, what the show writes to standard output to standard output, and the
// show's exit code is the exit code. A failure's report is on the end screen only where
// standard output is a terminal, as the window shows it (report_output.h). A script that
// runs out while the show still waits for a key ends with 1 after the screen of that wait.
//
// Each picture takes its name only once it is written whole (replaced_file.h). Standard
// output that cannot be written (a full disk) ends the program with 74 and one line.
//
// With --asciicast FILE the whole show goes to FILE as an asciicast v2 instead (asciicast.h),
// each key wait looked at for a while and answered as the movie's are, or by the keys of
// --keys.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/common/command_line.h"
#include "frontends/common/report_output.h"
#include "frontends/common/show_options.h"
#include "frontends/raster/blink_schedule.h"
#include "frontends/raster/four_by_three.h"
#include "frontends/raster/screen_raster.h"
#include "frontends/render/asciicast.h"
#include "frontends/render/gif_file.h"
#include "frontends/render/key_script.h"
#include "frontends/render/png_file.h"
#include "frontends/render/show_capture.h"
#include "frontends/render/show_movie.h"
#include "platform/emulated/machine_clock.h"
#include "platform/text_mode.h"

namespace {

constexpr std::string_view Program = "quorbel-render";

std::string helpText(const frontend::CommandLine& commandLine) {
  const auto status = [](int code) {
    std::string number = std::to_string(code);
    return "  " + number + std::string(number.size() < 4 ? 4 - number.size() : 1, ' ');
  };
  return "Usage: quorbel-render [OPTION]... OUTPUT_DIR\n"
         "Plays the Quorbel announcement show on a virtual clock and draws it as a VGA\n"
         "shows it: the screen at each key wait as title.png, viewer.png, logo.png and\n"
         "info.png, and the whole show as show.gif, in OUTPUT_DIR (made when missing).\n"
         "It prints the name of each file it wrote.\n"
         "\n"
         "Options:\n" +
         commandLine.optionsHelp() +
         "\n"
         "Exit status:\n" +
         status(0) + "every picture was written, or --help or --version answered\n" + status(1) +
         "the show did not run to its end, or a picture could not be written\n" + status(frontend::UsageExitCode) +
         "a wrong command line\n" + status(frontend::WriteFailedExitCode) +
         "standard output could not be written\n"
         "With --keys the exit status is the show's own, unless a picture or standard output\n"
         "could not be written.\n";
}

constexpr std::array<std::string_view, 4> KeyWaitNames{"title", "viewer", "logo", "info"};

constexpr std::string_view BuiltInText =
    "Quorbel\r\n"
    "\r\n"
    "This page stands in for the text of Quorbel.dat.\r\n"
    "Up, Down, PgUp and PgDn page through it; Esc goes on to the logo.\r\n";

using platform::KeyStroke;
using platform::MachineClock;

constexpr uint64_t Second = 1'000'000;

// The title, three pages of text, the logo and the information picture, each looked at
// for a while; the last picture stands for a while more before the movie starts again.
constexpr std::array MovieScript{
    render::MovieStep{2 * Second, KeyStroke::character(' ')},
    render::MovieStep{3 * Second, KeyStroke::extended(platform::scan::PgDn)},
    render::MovieStep{2 * Second, KeyStroke::extended(platform::scan::PgDn)},
    render::MovieStep{2 * Second, KeyStroke::character(platform::EscCode)},
    render::MovieStep{2 * Second, KeyStroke::character(' ')},
    render::MovieStep{2 * Second, KeyStroke::character(' ')},
};
constexpr uint64_t MovieEndHoldMicros = 3 * Second;
// A picture every second refresh: 35 a second, so that a fade's steps follow as smoothly as
// the eye sees them (a GIF counts its delays in hundredths of a second, too coarse for
// every 14.3 ms refresh). It divides the blink's half periods, so blinking stays regular.
constexpr uint64_t MovieSampleRefreshes = 2;
static_assert(platform::CursorBlinkHalfPeriodRefreshes % MovieSampleRefreshes == 0);
// The movie opens on the title picture, held this long: where a GIF does not play, its
// first picture is all there is.
constexpr uint64_t PosterMicros = 2 * Second;

enum class Look : uint8_t { Square, FourByThree };

raster::Raster drawn(const platform::Frame& frame, Look look) {
  raster::Raster raster = raster::rasterizeFrame(frame);
  return look == Look::FourByThree ? raster::asFourByThree(raster) : raster;
}

std::string writeMovie(const std::filesystem::path& dataDirectory, const platform::Frame& poster, Look look,
                       const std::filesystem::path& path) {
  const render::ShowMovie movie = render::captureShowMovie(dataDirectory, MovieScript, MovieSampleRefreshes);
  if (movie.outcome.ending != platform::ProgramOutcome::Ending::Exited || movie.outcome.exitCode != 0 ||
      movie.frames.empty()) {
    return "the show did not run to its end for the movie (exit code " +
           std::to_string(static_cast<int>(movie.outcome.exitCode)) + ")";
  }
  render::GifWriter gif;
  const raster::Raster first = drawn(poster, look);
  if (std::string problem = gif.open(path, first.width, first.height); !problem.empty()) {
    return problem;
  }
  if (std::string problem = gif.add(first, PosterMicros); !problem.empty()) {
    return problem;
  }
  for (size_t i = 0; i + 1 < movie.frames.size(); ++i) {
    const raster::Raster raster = drawn(movie.frames[i].frame, look);
    if (std::string problem = gif.add(raster, movie.frames[i + 1].micros - movie.frames[i].micros); !problem.empty()) {
      return problem;
    }
  }
  // The screen the show leaves, its cursor blinking under the information picture's text.
  platform::Frame last = movie.finalScreen;
  const uint64_t from = movie.frames.back().micros;
  const uint64_t until = std::max(movie.endMicros, from) + MovieEndHoldMicros;
  constexpr uint64_t Half = platform::CursorBlinkHalfPeriodRefreshes;
  for (uint64_t refresh = MachineClock::refreshIndexAt(from); MachineClock::refreshStartMicros(refresh) < until;
       refresh = (refresh / Half + 1) * Half) {
    platform::setBlinkPhases(last, refresh);
    const uint64_t start = std::max(from, MachineClock::refreshStartMicros(refresh));
    const uint64_t end = std::min(until, MachineClock::refreshStartMicros((refresh / Half + 1) * Half));
    if (std::string problem = gif.add(drawn(last, look), end - start); !problem.empty()) {
      return problem;
    }
  }
  return gif.finish();
}

// How long a recording looks at each key wait before its key answers it.
constexpr uint64_t CastHoldMicros = 2 * Second;

// The show on the virtual clock into `path` as an asciicast, answered by `keys` where given.
int writeAsciicast(const std::filesystem::path& dataDirectory, const std::optional<render::KeyScript>& keys,
                   const std::filesystem::path& path) {
  std::vector<render::MovieStep> steps(MovieScript.begin(), MovieScript.end());
  if (keys) {
    steps.clear();
    for (size_t i = 0; i < keys->inputs.size(); ++i) {
      const headless::Input& input = keys->inputs[i];
      if (input.kind != headless::Input::Kind::Keys || input.keys.size() != 1) {
        std::cerr << "quorbel-render: --asciicast records keys, not " << keys->names[i] << "\n";
        return frontend::UsageExitCode;
      }
      steps.push_back({CastHoldMicros, input.keys.front()});
    }
  }
  const render::ShowMovie movie = render::captureShowMovie(dataDirectory, steps, 1);
  std::ofstream out(path, std::ios::binary);
  out << render::asciicastOf(movie);
  out.close();
  if (!out) {
    std::cerr << "quorbel-render: " << path.string() << " could not be written\n";
    return 1;
  }
  std::cout << path.string() << "\n";
  if (movie.outcome.ending != platform::ProgramOutcome::Ending::Exited) {
    std::cerr << "quorbel-render: the keys ran out while the show still waited for a key\n";
    return 1;
  }
  return keys ? movie.outcome.exitCode : (movie.outcome.exitCode == 0 ? 0 : 1);
}

// The run of --keys: its screens, its standard output and its exit code.
int playKeyScript(const std::filesystem::path& dataDirectory, const render::KeyScript& script, Look look,
                  const std::filesystem::path& outputDirectory) {
  const render::StandardOutput output = frontend::reportOutputOf(STDOUT_FILENO) == frontend::ReportOutput::Console
                                            ? render::StandardOutput::Console
                                            : render::StandardOutput::Redirected;
  const render::ScriptedShow show = render::playShowWithKeys(dataDirectory, script.inputs, output);
  std::error_code error;
  std::filesystem::create_directories(outputDirectory, error);
  const auto write = [&](const platform::Frame& frame, const std::string& name) {
    const std::string problem = render::writePng(drawn(frame, look), outputDirectory / name);
    if (!problem.empty()) {
      std::cerr << "quorbel-render: " << problem << "\n";
    }
    return problem.empty();
  };
  for (size_t i = 0; i < show.keyWaits.size(); ++i) {
    std::array<char, 16> name{};
    std::snprintf(name.data(), name.size(), "wait-%02zu.png", i + 1);
    if (!write(show.keyWaits[i], name.data())) {
      return 1;
    }
  }
  if (!write(show.end, "end.png")) {
    return 1;
  }
  if (const int failed = frontend::writeAnswer(Program, "show's standard output", show.standardOutput); failed != 0) {
    return failed;
  }
  if (show.outcome.ending != platform::ProgramOutcome::Ending::Exited) {
    std::cerr << "quorbel-render: the key script ended at key wait " << show.keyWaits.size()
              << " while the show still waited for a key\n";
    return 1;
  }
  return show.outcome.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path dataDirectory;
  std::filesystem::path outputDirectory;
  std::optional<render::KeyScript> keys;
  std::filesystem::path asciicast;
  Look look = Look::Square;
  bool helpWanted = false;
  bool versionWanted = false;
  frontend::CommandLine commandLine;
  commandLine.add({.longName = "data-dir",
                   .value = frontend::OptionValue::Required,
                   .valueName = "DIR",
                   .help = "page DIR/Quorbel.dat (default: a short text of its own)",
                   .apply = [&dataDirectory](std::string_view value) {
                     dataDirectory = value;
                     return std::string();
                   }});
  commandLine.add({.longName = "keys",
                   .value = frontend::OptionValue::Required,
                   .valueName = "SCRIPT",
                   .help = "answer the key waits with SCRIPT's keys in turn (as 'Space PgDn Esc'); write "
                           "wait-01.png, ... and end.png instead, and the show's standard output",
                   .apply = [&keys](std::string_view value) {
                     keys = render::parseKeyScript(value);
                     return keys->error;
                   }});
  commandLine.add({.longName = "asciicast",
                   .value = frontend::OptionValue::Required,
                   .valueName = "FILE",
                   .help = "write the whole show to FILE as an asciicast v2 instead (with --keys, answered "
                           "by its keys), on the virtual clock's exact timing",
                   .apply = [&asciicast](std::string_view value) {
                     asciicast = value;
                     return std::string();
                   }});
  commandLine.add({.longName = "aspect",
                   .value = frontend::OptionValue::Required,
                   .valueName = "square|4:3",
                   .help = "the 720x400 raster (the default) or 720x540 as a VGA monitor showed it",
                   .apply = [&look](std::string_view value) {
                     if (value == "square") {
                       look = Look::Square;
                     } else if (value == "4:3") {
                       look = Look::FourByThree;
                     } else {
                       return "takes square or 4:3, not '" + std::string(value) + "'";
                     }
                     return std::string();
                   }});
  frontend::addHelpAndVersion(commandLine, helpWanted, versionWanted);
  commandLine.setOperand(
      {.name = "OUTPUT_DIR", .apply = [&outputDirectory](std::string_view value) { outputDirectory = value; }});
  if (const auto exitCode = frontend::answerCommandLine(commandLine, Program, argc, argv, helpWanted, versionWanted,
                                                        [&] { return helpText(commandLine); })) {
    return *exitCode;
  }
  if (outputDirectory.empty() && asciicast.empty()) {
    return frontend::refuseCommandLine(Program, "OUTPUT_DIR is missing");
  }
  // The built-in text lives in a directory of its own for as long as the show runs.
  struct TemporaryText {
    std::filesystem::path directory;
    ~TemporaryText() {
      std::error_code ignored;
      if (!directory.empty()) {
        std::filesystem::remove_all(directory, ignored);
      }
    }
  } temporary;
  if (dataDirectory.empty()) {
    temporary.directory = std::filesystem::temp_directory_path() / ("quorbel-render-" + std::to_string(::getpid()));
    std::filesystem::create_directories(temporary.directory);
    std::ofstream(temporary.directory / "Quorbel.dat", std::ios::binary) << BuiltInText;
    dataDirectory = temporary.directory;
  }
  if (!asciicast.empty()) {
    return writeAsciicast(dataDirectory, keys, asciicast);
  }
  if (keys) {
    return playKeyScript(dataDirectory, *keys, look, outputDirectory);
  }
  const render::ShowCapture capture = render::captureShowAtKeyWaits(dataDirectory);
  if (capture.outcome.ending != platform::ProgramOutcome::Ending::Exited || capture.outcome.exitCode != 0 ||
      capture.keyWaits.size() != KeyWaitNames.size()) {
    std::cerr << "quorbel-render: the show did not run through its " << KeyWaitNames.size() << " key waits (saw "
              << capture.keyWaits.size() << ", exit code " << static_cast<int>(capture.outcome.exitCode) << ")\n";
    return 1;
  }
  std::error_code error;
  std::filesystem::create_directories(outputDirectory, error);
  for (size_t i = 0; i < KeyWaitNames.size(); ++i) {
    const auto path = outputDirectory / (std::string(KeyWaitNames[i]) + ".png");
    if (const std::string problem = render::writePng(drawn(capture.keyWaits[i], look), path); !problem.empty()) {
      std::cerr << "quorbel-render: " << problem << "\n";
      return 1;
    }
    if (const int failed = frontend::writeAnswer(Program, "names of the pictures", path.string() + "\n"); failed != 0) {
      return failed;
    }
  }
  const auto moviePath = outputDirectory / "show.gif";
  if (const std::string problem = writeMovie(dataDirectory, capture.keyWaits[0], look, moviePath); !problem.empty()) {
    std::cerr << "quorbel-render: " << problem << "\n";
    return 1;
  }
  return frontend::writeAnswer(Program, "names of the pictures", moviePath.string() + "\n");
}
