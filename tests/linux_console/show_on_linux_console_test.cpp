// SPDX-License-Identifier: GPL-2.0-or-later
// quorbel on the Linux console of Debian's kernel under QEMU, in the VGA's text mode
// (vgacon) and on a framebuffer (fbcon), in each colour form: the key waits as the renderer
// draws them, as near as the console's colours allow, the title's fade-in in steps, the
// whole show to exit code 0 by keys, and the palette and the cursor given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include "frontends/raster/screen_raster.h"
#include "frontends/render/show_capture.h"
#include "frontends/terminal/colour_mapping.h"
#include "tests/linux_console/qemu_machine.h"
#include "tests/support/processes.h"

namespace {

using linux_console::Console;
using linux_console::Machine;
using linux_console::MachineOptions;
using linux_console::Screenshot;
using platform::Rgb8;
using namespace std::chrono_literals;

const std::filesystem::path MachineFiles{QUORBEL_LINUX_CONSOLE_MACHINE};
const std::filesystem::path SampleDirectory{QUORBEL_SAMPLE_DIRECTORY};

// ---- What the console makes of a colour ------------------------------------------------
// The kernel's 16 colours in VGA order; its SGR handling is described in docs/terminal.md.

Rgb8 vgaColour(unsigned index) { return terminal::VgaTextColours[index & 15u]; }

// A 24-bit foreground: each channel above half the largest is on, bold when the largest is
// above AAh; a grey up to 55h is dark grey.
Rgb8 kernelForeground(Rgb8 colour) {
  const int largest = std::max({colour.red, colour.green, colour.blue});
  const unsigned hue = (colour.red > largest / 2 ? 4u : 0u) | (colour.green > largest / 2 ? 2u : 0u) |
                       (colour.blue > largest / 2 ? 1u : 0u);
  if (hue == 7 && largest <= 0x55) {
    return vgaColour(8);
  }
  return vgaColour(hue | (largest > 0xAA ? 8u : 0u));
}
// A 24-bit background: a channel is on when its top bit is.
Rgb8 kernelBackground(Rgb8 colour) {
  return vgaColour((colour.red & 0x80 ? 4u : 0u) | (colour.green & 0x80 ? 2u : 0u) | (colour.blue & 0x80 ? 1u : 0u));
}
// An entry 16-255 of the 256 colours in the kernel's own cube and grey ramp.
Rgb8 kernel256(uint8_t index) {
  if (index >= 232) {
    const auto grey = static_cast<uint8_t>(index * 10 - 2312);
    return {grey, grey, grey};
  }
  const int cube = index - 16;
  return {static_cast<uint8_t>(cube / 36 * 85 / 2), static_cast<uint8_t>(cube / 6 % 6 * 85 / 2),
          static_cast<uint8_t>(cube % 6 * 85 / 2)};
}

enum class Form { Exact, TrueColour, Indexed256 };

Rgb8 shownColour(Form form, Rgb8 colour, bool foreground) {
  switch (form) {
    case Form::Exact:
      return colour;
    case Form::TrueColour:
      return foreground ? kernelForeground(colour) : kernelBackground(colour);
    case Form::Indexed256: {
      const Rgb8 entry = kernel256(terminal::nearestXterm256(colour));
      return foreground ? kernelForeground(entry) : kernelBackground(entry);
    }
  }
  return colour;
}

// ---- Screens ---------------------------------------------------------------------------

// What a show in the console's palette writes: each palette change followed by every cell
// drawn again on a framebuffer (670 KB or so), or the slots alone in the VGA's text mode,
// whose DAC recolours the screen itself.
enum class ShowBytes : uint8_t { Any, AtMost100KB, EveryCellRedrawn };
constexpr long HundredKB = 100'000;

struct ConsoleCase {
  const char* name;
  const char* colour;
  size_t fadeLevels;  // distinct brightness levels at least seen while the title fades in
  Console console;
  Form form;
  ShowBytes bytes = ShowBytes::Any;
};

// The console's glyphs that differ from our font: these cells are compared by colour only.
// Measured on the show's screens. In text mode the VGA BIOS's font, which the kernel
// keeps: the hyphen and the zero.
const std::set<uint8_t> TextModeGlyphsDrawnDifferently{'-', '0'};
// On a framebuffer the kernel's own 8x16 font: the hyphen, the zero, M, T, W, Y, f, m, v, w,
// x, the middle dot and the small square.
const std::set<uint8_t> FramebufferGlyphsDrawnDifferently{'-', '0', 'M', 'T', 'W',  'Y', 'f',
                                                          'm', 'v', 'w', 'x', 0xFA, 0xFE};

class Screens {
 public:
  Screens(const ConsoleCase& form) : form_(form) {}

  size_t cellWidth() const { return form_.console == Console::TextMode ? 9 : 8; }
  const std::set<uint8_t>& glyphsDrawnDifferently() const {
    return form_.console == Console::TextMode ? TextModeGlyphsDrawnDifferently : FramebufferGlyphsDrawnDifferently;
  }
  // The channel tolerance: QEMU's text mode turns the DAC's 6 bits into 8 exactly, the
  // framebuffer keeps 5 or 6 bits a channel (RGB 565).
  int tolerance() const { return form_.console == Console::TextMode ? 4 : 8; }

  bool same(Rgb8 a, Rgb8 b) const {
    const auto close = [this](uint8_t x, uint8_t y) { return std::abs(int{x} - int{y}) <= tolerance(); };
    return close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue);
  }

  // Empty when the screenshot shows the frame's 80x25 cells at its top left as the renderer
  // draws them, in the colours the console makes of them; otherwise the cells that differ.
  std::string difference(const platform::Frame& frame, const Screenshot& seen) const {
    if (seen.width < cellWidth() * platform::TextColumns || seen.height < raster::ScreenHeight) {
      return "a screen of " + std::to_string(seen.width) + "x" + std::to_string(seen.height);
    }
    const raster::Raster expected = raster::rasterizeFrame(frame);
    std::ostringstream differences;
    std::set<int> characters;
    int differing = 0;
    for (uint8_t row = 0; row < platform::TextRows; ++row) {
      for (uint8_t column = 0; column < platform::TextColumns; ++column) {
        if (!cellFits(frame, expected, seen, column, row)) {
          characters.insert(frame.character(column, row));
          if (++differing <= 8) {
            differences << " (" << column + 1 << "," << row + 1 << ") character " << int{frame.character(column, row)};
          }
        }
      }
    }
    if (differing == 0) {
      return "";
    }
    differences << "; characters:";
    for (const int character : characters) {
      differences << " " << character;
    }
    return std::to_string(differing) + " cells differ:" + differences.str();
  }

  // The sum of every pixel's channels when the screenshot shows nothing but the picture's
  // shapes, dimmer or brighter: a step of its fade. Nothing when something else shows.
  std::optional<long> fadeLevel(const platform::Frame& frame, const Screenshot& seen) const {
    const raster::Raster expected = raster::rasterizeFrame(frame);
    long level = 0;
    for (size_t y = 0; y < raster::ScreenHeight; ++y) {
      for (size_t x = 0; x < cellWidth() * platform::TextColumns; ++x) {
        const Rgb8 pixel = seen.at(x, y);
        const long sum = long{pixel.red} + pixel.green + pixel.blue;
        const auto column = static_cast<uint8_t>(x / cellWidth());
        const auto row = static_cast<uint8_t>(y / raster::CellHeight);
        const Rgb8 wanted = expectedPixel(frame, expected, column, row, x % cellWidth(), y % raster::CellHeight);
        if (sum > 0 && wanted == Rgb8{0, 0, 0} && !glyphsDrawnDifferently().contains(frame.character(column, row))) {
          return std::nullopt;
        }
        level += sum;
      }
    }
    return level > 0 ? std::optional<long>(level) : std::nullopt;
  }

 private:
  // The renderer's pixel at (x, y) of a cell as the console shows it.
  static Rgb8 expectedPixel(const platform::Frame& frame, const raster::Raster& expected, uint8_t column, uint8_t row,
                            size_t x, size_t y) {
    // QEMU repeats the eighth column in the ninth for B0h-DFh, a VGA for C0h-DFh only.
    const uint8_t character = frame.character(column, row);
    const size_t from = x == 8 && character >= 0xB0 && character <= 0xBF ? 7 : x;
    return expected.at(column * raster::CellWidth + from, row * raster::CellHeight + y);
  }

  bool cellFits(const platform::Frame& frame, const raster::Raster& expected, const Screenshot& seen, uint8_t column,
                uint8_t row) const {
    const uint8_t character = frame.character(column, row);
    const platform::Frame::CellColours colours = frame.cellColours(column, row);
    const Rgb8 foreground = shownColour(form_.form, colours.foreground, true);
    const Rgb8 background = shownColour(form_.form, colours.background, false);
    const bool cursorHere = frame.cursorVisible() && frame.cursorColumn == column && frame.cursorRow == row;
    const bool byColourOnly = cursorHere || glyphsDrawnDifferently().contains(character);
    for (size_t y = 0; y < raster::CellHeight; ++y) {
      for (size_t x = 0; x < cellWidth(); ++x) {
        const Rgb8 wanted = expectedPixel(frame, expected, column, row, x, y);
        const Rgb8 pixel = seen.at(column * cellWidth() + x, row * raster::CellHeight + y);
        const bool isForeground = !(wanted == colours.background);
        const bool fits = byColourOnly ? same(pixel, foreground) || same(pixel, background)
                                       : same(pixel, isForeground ? foreground : background);
        if (!fits) {
          return false;
        }
      }
    }
    return true;
  }

  ConsoleCase form_;
};

// ---- The marks the machine's init draws before and after the show ----------------------
// Row 25: the 16 colours, then the cursor in column 42.
constexpr uint8_t MarkRow = 24;
constexpr uint8_t CursorColumn = 41;

struct Mark {
  std::vector<Rgb8> colours;  // row 25 up to the cursor
  std::vector<Rgb8> cursor;   // the cursor's cell while the cursor shows
};

std::vector<Rgb8> cellPixels(const Screenshot& shot, size_t cellWidth, uint8_t firstColumn, uint8_t endColumn) {
  std::vector<Rgb8> pixels;
  for (size_t y = MarkRow * raster::CellHeight; y < (MarkRow + 1u) * raster::CellHeight; ++y) {
    for (size_t x = firstColumn * cellWidth; x < endColumn * cellWidth; ++x) {
      pixels.push_back(shot.at(x, y));
    }
  }
  return pixels;
}

// Polls until the cursor shows at its place after the mark (it blinks).
std::optional<Mark> readMark(Machine& machine, size_t cellWidth) {
  std::optional<Mark> mark;
  testing_support::waitUntil(
      [&] {
        const auto shot = machine.screenshot();
        if (!shot) {
          return false;
        }
        std::vector<Rgb8> cursor = cellPixels(*shot, cellWidth, CursorColumn, CursorColumn + 1);
        if (std::all_of(cursor.begin(), cursor.end(), [](Rgb8 pixel) { return pixel == Rgb8{0, 0, 0}; })) {
          return false;
        }
        mark = Mark{cellPixels(*shot, cellWidth, 0, CursorColumn), std::move(cursor)};
        return true;
      },
      20s);
  return mark;
}

// ---- The show --------------------------------------------------------------------------

void PrintTo(const ConsoleCase& row, std::ostream* out) { *out << row.name; }

class ShowOnTheLinuxConsole : public testing::TestWithParam<ConsoleCase> {};

TEST_P(ShowOnTheLinuxConsole, PlaysTheWholeShowAsTheRendererDrawsItAndGivesTheConsoleBack) {
  const ConsoleCase& form = GetParam();
  const render::ShowCapture expected = render::captureShowAtKeyWaits(SampleDirectory);
  ASSERT_EQ(expected.keyWaits.size(), 4u);
  const Screens screens(form);

  Machine machine(MachineFiles, MachineOptions{form.console, form.colour, ""});
  ASSERT_TRUE(machine.waitForReport("marked before", 120s)) << machine.log();
  const std::optional<Mark> before = readMark(machine, screens.cellWidth());
  ASSERT_TRUE(before) << "no cursor after the mark before the show";
  machine.pressKey("ret");

  // The title fades in: every screenshot until it stands is a step.
  std::set<long> levels;
  std::string difference = "no screenshot";
  testing_support::waitUntil(
      [&] {
        const auto shot = machine.screenshot();
        if (!shot) {
          return false;
        }
        if (const auto level = screens.fadeLevel(expected.keyWaits[0], *shot)) {
          levels.insert(*level);
        }
        difference = screens.difference(expected.keyWaits[0], *shot);
        return difference.empty();
      },
      120s);
  EXPECT_EQ(difference, "") << "at the title wait\n" << machine.log();
  EXPECT_GE(levels.size(), form.fadeLevels) << "brightness levels seen while the title faded in";
  std::cerr << form.name << ": " << levels.size() << " brightness levels seen in the title's fade-in\n";

  const char* keys[] = {"spc", "esc", "spc", "spc"};
  const char* names[] = {"title", "viewer", "logo", "information"};
  machine.pressKey(keys[0]);
  for (size_t wait = 1; wait < 4; ++wait) {
    difference = "no screenshot";
    testing_support::waitUntil(
        [&] {
          const auto shot = machine.screenshot();
          difference = shot ? screens.difference(expected.keyWaits[wait], *shot) : "no screenshot";
          return difference.empty();
        },
        60s);
    EXPECT_EQ(difference, "") << "at the " << names[wait] << " wait";
    machine.pressKey(keys[wait]);
  }
  EXPECT_EQ(machine.waitForExitCode(60s), 0) << machine.log();
  const std::optional<long> bytes = machine.waitForNumber("bytes", 10s);
  ASSERT_TRUE(bytes) << machine.log();
  std::cerr << form.name << ": the show wrote " << *bytes << " bytes\n";
  if (form.bytes == ShowBytes::AtMost100KB) {
    EXPECT_LE(*bytes, HundredKB) << "the VGA's DAC recolours the screen: no cell needs drawing again";
  } else if (form.bytes == ShowBytes::EveryCellRedrawn) {
    EXPECT_GT(*bytes, HundredKB) << "on a framebuffer every cell is drawn again after a palette change";
  }

  ASSERT_TRUE(machine.waitForReport("marked after", 30s)) << machine.log();
  const std::optional<Mark> after = readMark(machine, screens.cellWidth());
  ASSERT_TRUE(after) << "no cursor after the mark after the show";
  EXPECT_TRUE(after->colours == before->colours) << "the 16 colours after the show differ from before";
  EXPECT_TRUE(after->cursor == before->cursor) << "the cursor after the show differs from before";
}

const ConsoleCase Cases[] = {
    {"TextModePalette", "auto", 4, Console::TextMode, Form::Exact, ShowBytes::AtMost100KB},
    {"TextMode24bit", "24bit", 2, Console::TextMode, Form::TrueColour},
    {"TextMode256", "256", 2, Console::TextMode, Form::Indexed256},
    {"TextMode16", "16", 2, Console::TextMode, Form::Exact},
    {"FramebufferPalette", "auto", 4, Console::Framebuffer, Form::Exact, ShowBytes::EveryCellRedrawn},
};
INSTANTIATE_TEST_SUITE_P(Consoles, ShowOnTheLinuxConsole, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<ConsoleCase>& param) { return param.param.name; });

}  // namespace
