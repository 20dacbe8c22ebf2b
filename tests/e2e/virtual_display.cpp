// SPDX-License-Identifier: GPL-2.0-or-later
#include "virtual_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <bit>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

namespace e2e {

namespace {

// Xlib reports a window that vanished between two calls as an error; the polls that meet
// it simply see no window.
int ignoreXErrors(Display* /*display*/, XErrorEvent* /*event*/) { return 0; }

// The lowest bit of a mask, for turning a pixel of the server's visual into 8-bit RGB.
unsigned shiftOf(unsigned long mask) {
  unsigned shift = 0;
  while (mask != 0 && (mask & 1u) == 0) {
    mask >>= 1u;
    ++shift;
  }
  return shift;
}

}  // namespace

struct VirtualDisplay::Connection {
  Display* display = nullptr;
  ~Connection() {
    if (display != nullptr) {
      XCloseDisplay(display);
    }
  }
};

VirtualDisplay::VirtualDisplay(int width, int height) : VirtualDisplay(std::vector<ScreenSize>{{width, height}}) {}

VirtualDisplay::VirtualDisplay(const std::vector<ScreenSize>& screens) : connection_(std::make_unique<Connection>()) {
  // Xvfb picks a free display number itself and writes it to this pipe once it listens.
  // Only the writing end is passed on, as a descriptor above the three standard ones
  // (F_DUPFD clears FD_CLOEXEC), whichever of them the test runs without.
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const int writeEnd = ::fcntl(ready[1], F_DUPFD, 3);
  ::close(ready[1]);
  std::vector<std::string> arguments{"Xvfb", "-displayfd", std::to_string(writeEnd)};
  for (size_t screen = 0; screen < screens.size(); ++screen) {
    const ScreenSize& size = screens[screen];
    arguments.insert(arguments.end(), {"-screen", std::to_string(screen),
                                       std::to_string(size.width) + "x" + std::to_string(size.height) + "x24"});
  }
  arguments.insert(arguments.end(), {"-nolisten", "tcp", "-noreset"});
  try {
    server_ = std::make_unique<SpawnedProgram>(arguments, SpawnOptions{});
  } catch (...) {
    ::close(writeEnd);
    ::close(ready[0]);
    throw;
  }
  ::close(writeEnd);
  std::string number;
  pollfd waiting{ready[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    if (::poll(&waiting, 1, 100) > 0) {
      char buffer[16];
      const ssize_t count = ::read(ready[0], buffer, sizeof buffer);
      if (count <= 0) {
        break;
      }
      number.append(buffer, static_cast<size_t>(count));
    }
  }
  ::close(ready[0]);
  if (number.find('\n') == std::string::npos) {
    throw std::runtime_error("Xvfb did not start");
  }
  name_ = ":" + number.substr(0, number.find('\n'));
  XSetErrorHandler(&ignoreXErrors);
  connection_->display = XOpenDisplay(name_.c_str());
  if (connection_->display == nullptr) {
    throw std::runtime_error("cannot connect to Xvfb on " + name_);
  }
}

VirtualDisplay::~VirtualDisplay() {
  thaw();
  windowManager_.reset();
  connection_.reset();
  server_.reset();
}

void VirtualDisplay::freeze() { frozen_ = ::kill(server_->pid(), SIGSTOP) == 0; }

void VirtualDisplay::thaw() {
  if (frozen_) {
    (void)::kill(server_->pid(), SIGCONT);
    frozen_ = false;
  }
}

void VirtualDisplay::startWindowManager() {
  SpawnOptions options;
  options.setEnv = {{"DISPLAY", name_}};
  windowManager_ = std::make_unique<SpawnedProgram>(std::vector<std::string>{"openbox", "--sm-disable"}, options);
  // An EWMH window manager announces itself on the root window once it has taken over.
  Display* display = connection_->display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline && windowManager_->running()) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool announced = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                                              &type, &format, &count, &after, &data) == Success &&
                           count > 0;
    if (data != nullptr) {
      XFree(data);
    }
    if (announced) {
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  throw std::runtime_error("the window manager did not start on " + name_);
}

std::optional<unsigned long> VirtualDisplay::waitForWindow(const std::string& title, std::chrono::milliseconds limit,
                                                           int screen) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (const std::optional<unsigned long> found = findWindow(RootWindow(connection_->display, screen), title, 3)) {
      return found;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

std::optional<unsigned long> VirtualDisplay::findWindow(unsigned long parent, const std::string& title, int depth) {
  Display* display = connection_->display;
  Window root = 0;
  Window itsParent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::optional<unsigned long> found;
  if (XQueryTree(display, parent, &root, &itsParent, &children, &count) == 0) {
    return found;
  }
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable) {
      continue;
    }
    // XFetchName reads only a title of type STRING; some programs (st) set it as
    // UTF8_STRING, whose bytes are the same for an ASCII title.
    XTextProperty name{};
    if (XGetWMName(display, children[i], &name) != 0 && name.value != nullptr) {
      if (name.format == 8 && title == std::string(reinterpret_cast<const char*>(name.value), name.nitems)) {
        found = children[i];
      }
      XFree(name.value);
    }
    // A window manager puts each program's window inside a frame of its own.
    if (!found && depth > 1) {
      found = findWindow(children[i], title, depth - 1);
    }
  }
  if (children != nullptr) {
    XFree(children);
  }
  return found;
}

std::optional<WindowPixels> VirtualDisplay::capture(unsigned long window) {
  Display* display = connection_->display;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) {
    return std::nullopt;
  }
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) {
    return std::nullopt;
  }
  WindowPixels pixels{attributes.width, attributes.height, {}};
  pixels.rgb.reserve(static_cast<size_t>(attributes.width) * static_cast<size_t>(attributes.height) * 3);
  const unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
  const unsigned shifts[3] = {shiftOf(masks[0]), shiftOf(masks[1]), shiftOf(masks[2])};
  // The server's usual layout, 32 bits per pixel in this machine's byte order, is read
  // straight from the rows: tests poll the window many times a second.
  const bool direct = image->bits_per_pixel == 32 &&
                      image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
  for (int y = 0; y < attributes.height; ++y) {
    const char* row = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
    for (int x = 0; x < attributes.width; ++x) {
      uint32_t word = 0;
      if (direct) {
        std::memcpy(&word, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof word);
      }
      const unsigned long value = direct ? word : XGetPixel(image, x, y);
      for (size_t channel = 0; channel < 3; ++channel) {
        pixels.rgb.push_back(static_cast<uint8_t>((value & masks[channel]) >> shifts[channel]));
      }
    }
  }
  XDestroyImage(image);
  return pixels;
}

void VirtualDisplay::requestClose(unsigned long window) {
  Display* display = connection_->display;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

void VirtualDisplay::destroy(unsigned long window) {
  Display* display = connection_->display;
  XDestroyWindow(display, window);
  XSync(display, False);
}

}  // namespace e2e
