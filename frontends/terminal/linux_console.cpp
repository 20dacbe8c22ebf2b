// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/terminal/linux_console.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace terminal {

namespace {

// vgacon names itself by the adapter it found; a VGA has the DAC (vgacon.c's display_desc).
bool isVgaText(const std::string& name) { return name.find("VGA+") != std::string::npos; }
bool isFramebuffer(const std::string& name) { return name.find("frame buffer") != std::string::npos; }
bool isDummy(const std::string& name) { return name.find("dummy") != std::string::npos; }

}  // namespace

// Each flag records that at least one bound driver of that sort was seen, so the order of the list
// does not matter. An empty list, or one with only dummy or unbound drivers, leaves all three
// false and gives Unknown.
LinuxConsoleKind consoleKindFromDrivers(const std::vector<ConsoleDriver>& drivers) {
  bool vga = false;
  bool framebuffer = false;
  bool other = false;
  for (const ConsoleDriver& driver : drivers) {
    if (!driver.bound || isDummy(driver.name)) {
      continue;
    }
    vga = vga || isVgaText(driver.name);
    framebuffer = framebuffer || isFramebuffer(driver.name);
    // A bound driver with neither name rules out both answers below: "VGA+" beside an unfamiliar
    // driver gives Unknown, not VgaText.
    other = other || (!isVgaText(driver.name) && !isFramebuffer(driver.name));
  }
  if (vga && !framebuffer && !other) {
    return LinuxConsoleKind::VgaText;
  }
  if (framebuffer && !vga && !other) {
    return LinuxConsoleKind::Framebuffer;
  }
  return LinuxConsoleKind::Unknown;
}

std::vector<ConsoleDriver> consoleDrivers(const std::string& sysfs) {
  std::vector<ConsoleDriver> drivers;
  std::error_code error;
  // With the error code, a directory that cannot be opened yields no entries instead of an
  // exception; the empty list then reads as Unknown.
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(sysfs) / "class" / "vtconsole", error)) {
    ConsoleDriver driver;
    std::ifstream name(entry.path() / "name");
    std::ifstream bind(entry.path() / "bind");
    int bound = 0;
    if (!std::getline(name, driver.name) || !(bind >> bound)) {
      continue;
    }
    driver.bound = bound == 1;
    drivers.push_back(std::move(driver));
  }
  return drivers;
}

bool isVirtualTerminal(uint64_t device) {
  constexpr unsigned TtyMajor = 4;
  constexpr unsigned LastConsole = 63;
  // The minor matters as much as the major: 4:63 passes, while 4:64 is the first serial port.
  return major(device) == TtyMajor && minor(device) <= LastConsole;
}

LinuxConsoleKind linuxConsoleKind(int fd, const std::string& sysfs) {
  unsigned int device = 0;
  uint64_t number = 0;
  if (::ioctl(fd, TIOCGDEV, &device) == 0) {
    number = device;
  } else {
    // Fallback when the ioctl fails: st_rdev names a device only for device files, hence the
    // S_ISCHR test.
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode)) {
      return LinuxConsoleKind::Unknown;
    }
    number = status.st_rdev;
  }
  // Must come before sysfs is read: the drivers describe the machine, not `fd`, so a
  // pseudo-terminal would otherwise get the console's kind.
  if (!isVirtualTerminal(number)) {
    return LinuxConsoleKind::Unknown;
  }
  return consoleKindFromDrivers(consoleDrivers(sysfs));
}

}  // namespace terminal
