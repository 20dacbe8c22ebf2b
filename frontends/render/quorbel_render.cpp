// quorbel-render [--data-dir DIR] [--aspect=square|4:3] OUTPUT_DIR
// Plays the show headless and writes the screen at each key wait as a PNG, drawn as a VGA
// shows it: title.png, viewer.png, logo.png, info.png; then plays it once more on the
// virtual clock and writes the whole show, as a person would watch and page it, as
// show.gif, opening on the title picture. Without --data-dir the viewer pages through a
// short built-in text. The pictures are the exact 720x400 raster (square pixels, the
// default) or 720x540 as a VGA monitor showed it (4:3).
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "frontends/render/blink_schedule.h"
#include "frontends/render/four_by_three.h"
#include "frontends/render/gif_file.h"
#include "frontends/render/png_file.h"
#include "frontends/render/screen_raster.h"
#include "frontends/render/show_capture.h"
#include "frontends/render/show_movie.h"
#include "platform/emulated/machine_clock.h"
#include "platform/text_mode.h"

namespace {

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

render::Raster drawn(const platform::Frame& frame, Look look) {
  render::Raster raster = render::rasterizeFrame(frame);
  return look == Look::FourByThree ? render::asFourByThree(raster) : raster;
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
  const render::Raster first = drawn(poster, look);
  if (std::string problem = gif.open(path, first.width, first.height); !problem.empty()) {
    return problem;
  }
  if (std::string problem = gif.add(first, PosterMicros); !problem.empty()) {
    return problem;
  }
  for (size_t i = 0; i + 1 < movie.frames.size(); ++i) {
    const render::Raster raster = drawn(movie.frames[i].frame, look);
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
    render::setBlinkPhases(last, refresh);
    const uint64_t start = std::max(from, MachineClock::refreshStartMicros(refresh));
    const uint64_t end = std::min(until, MachineClock::refreshStartMicros((refresh / Half + 1) * Half));
    if (std::string problem = gif.add(drawn(last, look), end - start); !problem.empty()) {
      return problem;
    }
  }
  return gif.finish();
}

int usage() {
  std::cerr << "usage: quorbel-render [--data-dir DIR] [--aspect=square|4:3] OUTPUT_DIR\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path dataDirectory;
  std::filesystem::path outputDirectory;
  Look look = Look::Square;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--data-dir" && i + 1 < argc) {
      dataDirectory = argv[++i];
    } else if (argument == "--aspect=square") {
      look = Look::Square;
    } else if (argument == "--aspect=4:3") {
      look = Look::FourByThree;
    } else if (!argument.empty() && argument.front() != '-' && outputDirectory.empty()) {
      outputDirectory = argument;
    } else {
      return usage();
    }
  }
  if (outputDirectory.empty()) {
    return usage();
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
    std::cout << path.string() << "\n";
  }
  const auto moviePath = outputDirectory / "show.gif";
  if (const std::string problem = writeMovie(dataDirectory, capture.keyWaits[0], look, moviePath); !problem.empty()) {
    std::cerr << "quorbel-render: " << problem << "\n";
    return 1;
  }
  std::cout << moviePath.string() << "\n";
  return 0;
}
