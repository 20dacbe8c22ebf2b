// SPDX-License-Identifier: GPL-2.0-or-later
// What draws the Linux console's text: the VGA's own text mode (vgacon), where the DAC
// colours the whole screen the moment a palette slot changes, or a framebuffer (fbcon),
// which paints the cells in pixels and colours only those drawn after the change. The
// kernel lists its console drivers in /sys/class/vtconsole/vtconN, each with its name
// ("(S) VGA+" for vgacon, "(M) frame buffer device" for fbcon) and whether it is bound to
// the virtual terminals (bind: 1 or 0); Documentation/driver-api/console.rst.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace terminal {

enum class LinuxConsoleKind : uint8_t {
  Unknown,      // not a virtual terminal, or nothing tells which driver draws it
  VgaText,      // vgacon: the VGA's text mode and its DAC
  Framebuffer,  // fbcon
};

struct ConsoleDriver {
  std::string name;  // as /sys/class/vtconsole/vtconN/name gives it
  bool bound = false;
};

// The kind of every virtual terminal, from the console drivers: known only where every
// bound driver (the dummy console aside) is of one kind, since sysfs does not say which
// terminals a driver holds when several are bound.
LinuxConsoleKind consoleKindFromDrivers(const std::vector<ConsoleDriver>& drivers);
// The drivers listed under `sysfs` (/sys on a running system).
std::vector<ConsoleDriver> consoleDrivers(const std::string& sysfs);
// Whether the device number `device` is a virtual terminal: major 4, minors 0 (the one in
// front) to 63 (Documentation/admin-guide/devices.txt).
bool isVirtualTerminal(uint64_t device);
// The kind of the console on `fd`: Unknown unless it is a virtual terminal (the device
// behind /dev/tty found by TIOCGDEV, ioctl_tty(2)).
LinuxConsoleKind linuxConsoleKind(int fd, const std::string& sysfs = "/sys");

// The one rule for the Linux console: where a new palette colour shows only in the cells
// drawn after it, every cell is drawn again after a palette change. Only the VGA's text
// mode is known not to need it.
inline bool paletteShowsOnlyOnRedraw(LinuxConsoleKind kind) { return kind != LinuxConsoleKind::VgaText; }

}  // namespace terminal
