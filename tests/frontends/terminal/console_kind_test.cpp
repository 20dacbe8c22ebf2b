// SPDX-License-Identifier: GPL-2.0-or-later
// Which driver draws the Linux console, from the drivers sysfs lists, and what that decides:
// a palette change is followed by every cell drawn again except in the VGA's text mode.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontends/terminal/linux_console.h"
#include "frontends/terminal/terminal_capabilities.h"

namespace {

using terminal::ConsoleDriver;
using terminal::LinuxConsoleKind;

// The names as the kernel gives them: "(S)" a system driver, "(M)" a modular one.
constexpr const char* Vga = "(S) VGA+";
constexpr const char* Framebuffer = "(M) frame buffer device";
// A bound dummy driver does not count: beside vgacon the answer is still VgaText, and alone it is
// Unknown.
constexpr const char* Dummy = "(S) dummy device";

TEST(ConsoleKindFromDrivers, KnownOnlyWhereEveryBoundDriverIsOfOneKind) {
  struct Case {
    const char* name;
    std::vector<ConsoleDriver> drivers;
    LinuxConsoleKind kind;
  };
  // The second value of a driver says whether it is bound. Unbound drivers are passed over, so Vga
  // unbound beside Framebuffer bound gives Framebuffer; with both bound the two kinds contradict
  // each other and the answer is Unknown.
  const Case cases[] = {
      {"vgacon alone", {{Vga, true}}, LinuxConsoleKind::VgaText},
      {"fbcon took over from vgacon", {{Vga, false}, {Framebuffer, true}}, LinuxConsoleKind::Framebuffer},
      {"fbcon unbound again", {{Vga, true}, {Framebuffer, false}}, LinuxConsoleKind::VgaText},
      {"the dummy console beside vgacon", {{Dummy, true}, {Vga, true}}, LinuxConsoleKind::VgaText},
      {"both bound: which terminal each holds is not told",
       {{Vga, true}, {Framebuffer, true}},
       LinuxConsoleKind::Unknown},
      {"an EGA or MDA text mode has no DAC", {{"(S) EGA+", true}}, LinuxConsoleKind::Unknown},
      {"only the dummy console", {{Dummy, true}}, LinuxConsoleKind::Unknown},
      {"no drivers listed (no sysfs)", {}, LinuxConsoleKind::Unknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal::consoleKindFromDrivers(c.drivers), c.kind) << c.name;
  }
}

TEST(ConsoleDrivers, AreReadFromSysfsSkippingEntriesThatDoNotSay) {
  // mkdtemp writes the directory's name over the Xs, so this must be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/quorbel-sysfs-XXXXXX";
  const std::filesystem::path root = ::mkdtemp(pattern);
  // Lays out one entry as sysfs does, under class/vtconsole. Both files end in a newline, which
  // the reader has to strip for the names below to compare equal. An empty `bind` leaves that file
  // out.
  const auto driver = [&root](const std::string& entry, const std::string& name, const std::string& bind) {
    const std::filesystem::path directory = root / "class" / "vtconsole" / entry;
    std::filesystem::create_directories(directory);
    std::ofstream(directory / "name") << name << "\n";
    if (!bind.empty()) {
      std::ofstream(directory / "bind") << bind << "\n";
    }
  };
  driver("vtcon0", Vga, "0");
  driver("vtcon1", Framebuffer, "1");
  // With a name but no bind file, this entry is dropped: two of the three remain.
  driver("vtcon2", "(M) half written", "");
  std::vector<ConsoleDriver> drivers = terminal::consoleDrivers(root.string());
  // Directory order is not fixed. "(M)" sorts before "(S)", so the frame buffer comes first.
  std::sort(drivers.begin(), drivers.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  ASSERT_EQ(drivers.size(), 2u);
  EXPECT_EQ(drivers[0].name, Framebuffer);
  EXPECT_TRUE(drivers[0].bound);
  EXPECT_EQ(drivers[1].name, Vga);
  EXPECT_FALSE(drivers[1].bound);
  EXPECT_EQ(terminal::consoleKindFromDrivers(drivers), LinuxConsoleKind::Framebuffer);
  // A missing directory gives an empty list rather than an exception.
  EXPECT_TRUE(terminal::consoleDrivers((root / "missing").string()).empty());
  std::filesystem::remove_all(root);
}

// Both halves of the device number count. Within major 4 the minor 63 is the last one taken and 64
// is refused; majors 5 and 136 are refused although their minors, 0 and 1, would pass.
TEST(IsVirtualTerminal, TakesTheConsolesMajorAndItsSixtyThreeTerminals) {
  EXPECT_TRUE(terminal::isVirtualTerminal(makedev(4, 0))) << "tty0, the one in front";
  EXPECT_TRUE(terminal::isVirtualTerminal(makedev(4, 1)));
  EXPECT_TRUE(terminal::isVirtualTerminal(makedev(4, 63)));
  EXPECT_FALSE(terminal::isVirtualTerminal(makedev(4, 64))) << "ttyS0";
  EXPECT_FALSE(terminal::isVirtualTerminal(makedev(5, 0))) << "/dev/tty itself";
  EXPECT_FALSE(terminal::isVirtualTerminal(makedev(136, 1))) << "a pseudo-terminal";
}

TEST(LinuxConsoleKind, OfAPseudoTerminalIsUnknown) {
  // Whatever sysfs lists, a terminal that is not a virtual terminal is not told.
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  // This holds on whatever machine runs the test, even one whose own console is in VGA text mode.
  EXPECT_EQ(terminal::linuxConsoleKind(master), LinuxConsoleKind::Unknown);
  ::close(master);
}

TEST(ChooseCapabilities, RedrawsAfterAPaletteChangeOnTheLinuxConsoleUnlessItIsTheVgaTextMode) {
  struct Case {
    LinuxConsoleKind kind;
    bool redraws;
  };
  // Changing the VGA's DAC recolours text already on the screen, while a frame buffer keeps the
  // pixels drawn in the old colours. Unknown goes with the frame buffer: a needless redraw costs
  // only output, a missing one leaves wrong colours.
  for (const Case c : {Case{LinuxConsoleKind::VgaText, false}, Case{LinuxConsoleKind::Framebuffer, true},
                       Case{LinuxConsoleKind::Unknown, true}}) {
    // The query answers passed below are empty, so the choice rests on this description alone.
    terminal::TerminalDescription console;
    console.term = "linux";
    console.terminfoFound = true;
    console.colours = 8;
    console.linuxConsole = c.kind;
    const terminal::ColourDecision chosen =
        terminal::chooseCapabilities(terminal::ColourChoice::Auto, console, terminal::QueryAnswers{});
    EXPECT_EQ(chosen.capabilities.palette, terminal::PaletteControl::LinuxConsole);
    EXPECT_EQ(chosen.capabilities.paletteShowsOnRedraw, c.redraws) << static_cast<int>(c.kind);
  }
}

}  // namespace
