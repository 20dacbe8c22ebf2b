// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal_emulator.h"

#include <fstream>

namespace e2e {

namespace {

// Paths found when the tests were built; empty for a program that was not found.
constexpr const char* XtermPath = QUORBEL_XTERM_PATH;
constexpr const char* RxvtUnicodePath = QUORBEL_URXVT_PATH;
constexpr const char* StPath = QUORBEL_ST_PATH;
constexpr const char* MltermPath = QUORBEL_MLTERM_PATH;
constexpr const char* SakuraPath = QUORBEL_SAKURA_PATH;
constexpr const char* KittyPath = QUORBEL_KITTY_PATH;
constexpr const char* AlacrittyPath = QUORBEL_ALACRITTY_PATH;
constexpr const char* TmuxPath = QUORBEL_TMUX_PATH;
constexpr const char* ScreenPath = QUORBEL_SCREEN_PATH;

constexpr const char* FontFamily = "DejaVu Sans Mono";

struct NeededProgram {
  const char* name;
  const char* path;
};

std::vector<NeededProgram> programsOf(TerminalSetup setup) {
  switch (setup) {
    case TerminalSetup::Xterm:
      return {{"xterm", XtermPath}};
    case TerminalSetup::RxvtUnicode:
      return {{"urxvt", RxvtUnicodePath}};
    case TerminalSetup::St:
      return {{"st", StPath}};
    case TerminalSetup::Mlterm:
      return {{"mlterm", MltermPath}};
    case TerminalSetup::Sakura:
      return {{"sakura", SakuraPath}};
    case TerminalSetup::Kitty:
      return {{"kitty", KittyPath}};
    case TerminalSetup::Alacritty:
      return {{"alacritty", AlacrittyPath}};
    case TerminalSetup::TmuxInXterm:
      return {{"xterm", XtermPath}, {"tmux", TmuxPath}};
    case TerminalSetup::ScreenInXterm:
      return {{"xterm", XtermPath}, {"screen", ScreenPath}};
  }
  return {};
}

// xterm(1): -geometry in cells, -title, -fa/-fs for a FreeType font and its size in
// points, -e for the program; no scroll bar unless -sb. Its TERM is "xterm".
std::vector<std::string> xtermRunning(const std::string& title, std::vector<std::string> command) {
  std::vector<std::string> argv{XtermPath, "-geometry", "80x25", "-title", title, "-fa", FontFamily, "-fs", "11", "-e"};
  argv.insert(argv.end(), command.begin(), command.end());
  return argv;
}

// A name for a tmux socket or a screen session that no other test shares.
std::string sessionName(const std::filesystem::path& directory) { return "quorbel-" + directory.filename().string(); }

// sakura(1) has no option for the window title; VTE takes the title the program sets
// (OSC 2), so a small script sets it first and then runs the test's script.
std::filesystem::path titledScript(const std::string& title, const std::filesystem::path& script,
                                   const std::filesystem::path& directory) {
  std::filesystem::path titled = directory / "titled-session.sh";
  std::ofstream(titled) << "printf '\\033]2;%s\\007' '" << title << "'\nexec sh '" << script.string() << "'\n";
  return titled;
}

}  // namespace

std::string nameOf(TerminalSetup setup) {
  switch (setup) {
    case TerminalSetup::Xterm:
      return "xterm";
    case TerminalSetup::RxvtUnicode:
      return "urxvt";
    case TerminalSetup::St:
      return "st";
    case TerminalSetup::Mlterm:
      return "mlterm";
    case TerminalSetup::Sakura:
      return "sakura";
    case TerminalSetup::Kitty:
      return "kitty";
    case TerminalSetup::Alacritty:
      return "alacritty";
    case TerminalSetup::TmuxInXterm:
      return "tmux_in_xterm";
    case TerminalSetup::ScreenInXterm:
      return "screen_in_xterm";
  }
  return "unknown";
}

std::optional<std::string> missingProgramOf(TerminalSetup setup) {
  for (const NeededProgram& program : programsOf(setup)) {
    if (std::string(program.path).empty() || !std::filesystem::exists(program.path)) {
      return program.name;
    }
  }
  return std::nullopt;
}

TerminalLaunch launchOf(TerminalSetup setup, const std::string& display, const std::string& title,
                        const std::filesystem::path& script, const std::filesystem::path& directory) {
  TerminalLaunch launch;
  SpawnOptions& options = launch.options;
  options.directory = directory;
  const std::string home = directory.string();
  options.setEnv = {
      {"DISPLAY", display},
      {"HOME", home},
      {"XDG_CONFIG_HOME", home + "/.config"},
      {"XDG_CACHE_HOME", home + "/.cache"},
      {"XDG_DATA_HOME", home + "/.local/share"},
      // mkdtemp made the directory 0700, as the XDG base directory specification asks of this one.
      {"XDG_RUNTIME_DIR", home},
      {"LANG", "C.UTF-8"},
      {"LC_ALL", "C.UTF-8"},
      // GTK would otherwise look for an accessibility bus that a test's display has not.
      {"NO_AT_BRIDGE", "1"},
  };
  // What the test's own terminal or session left in the environment: each terminal sets
  // what it wants its programs to see.
  options.unsetEnv = {"COLORTERM",
                      "TERM_PROGRAM",
                      "TERM_PROGRAM_VERSION",
                      "TMUX",
                      "TMUX_PANE",
                      "STY",
                      "WINDOW",
                      "VTE_VERSION",
                      "WINDOWID",
                      "KITTY_WINDOW_ID",
                      "KITTY_PID",
                      "KITTY_PUBLIC_KEY",
                      "ALACRITTY_LOG",
                      "ALACRITTY_SOCKET",
                      "ALACRITTY_WINDOW_ID",
                      "XTERM_VERSION",
                      "XENVIRONMENT",
                      "XAPPLRESDIR",
                      "XUSERFILESEARCHPATH",
                      "TERMINFO",
                      "SCREENDIR",
                      "SYSSCREENRC",
                      "TMUX_TMPDIR"};
  const std::string session = sessionName(directory);
  switch (setup) {
    case TerminalSetup::Xterm:
      launch.argv = xtermRunning(title, {"sh", script.string()});
      break;
    case TerminalSetup::RxvtUnicode:
      // urxvt(1): -geometry, -title, -fn with an "xft:" font name, +sb for no scroll bar
      // (Debian's build shows one by default), -e last.
      launch.argv = {RxvtUnicodePath,
                     "-geometry",
                     "80x25",
                     "-title",
                     title,
                     "-fn",
                     std::string("xft:") + FontFamily + ":pixelsize=15",
                     "+sb",
                     "-e",
                     "sh",
                     script.string()};
      break;
    case TerminalSetup::St:
      // st(1): -g geometry in cells, -t title, -f a fontconfig pattern, -e last.
      launch.argv = {StPath, "-g", "80x25",        "-t", title, "-f", std::string(FontFamily) + ":pixelsize=15",
                     "-e",   "sh", script.string()};
      break;
    case TerminalSetup::Mlterm:
      // mlterm(1): -g geometry, -T title, --deffont the default font, -w its size in
      // pixels, -O none for no scroll bar (the default puts one on the left), -e last.
      launch.argv = {MltermPath, "-g", "80x25", "-T",   title, "--deffont", FontFamily,
                     "-w",       "15", "-O",    "none", "-e",  "sh",        script.string()};
      break;
    case TerminalSetup::Sakura:
      // sakura(1): -c columns, -r rows, -f a Pango font description, -x a command line
      // that it splits itself. Its -e runs nothing in sakura 3.8 and exits at once.
      launch.argv = {SakuraPath,
                     "-c",
                     "80",
                     "-r",
                     "25",
                     "-f",
                     std::string(FontFamily) + " 11",
                     "-x",
                     "sh '" + titledScript(title, script, directory).string() + "'"};
      break;
    case TerminalSetup::Kitty:
      // https://sw.kovidgoyal.net/kitty/invocation/ and /conf/: --config NONE reads no
      // configuration file; initial_window_width/height in cells ("c") apply only with
      // remember_window_size off; --title fixes the window's title.
      launch.argv = {KittyPath,
                     "--config",
                     "NONE",
                     "-o",
                     std::string("font_family=") + FontFamily,
                     "-o",
                     "font_size=11",
                     "-o",
                     "remember_window_size=no",
                     "-o",
                     "initial_window_width=80c",
                     "-o",
                     "initial_window_height=25c",
                     "-o",
                     "window_padding_width=0",
                     "--title",
                     title,
                     "sh",
                     script.string()};
      // kitty and alacritty draw with OpenGL; Mesa's software renderer stands in for a GPU.
      options.setEnv.emplace_back("LIBGL_ALWAYS_SOFTWARE", "1");
      break;
    case TerminalSetup::Alacritty:
      // alacritty(1) 0.11: --config-file, -o for any key of alacritty.yml
      // (window.dimensions in cells, font.normal.family, font.size in points), -t title,
      // -e last.
      launch.argv = {AlacrittyPath,
                     "--config-file",
                     "/dev/null",
                     "-o",
                     "window.dimensions.columns=80",
                     "-o",
                     "window.dimensions.lines=25",
                     "-o",
                     std::string("font.normal.family=\"") + FontFamily + "\"",
                     "-o",
                     "font.size=11",
                     "-t",
                     title,
                     "-e",
                     "sh",
                     script.string()};
      options.setEnv.emplace_back("LIBGL_ALWAYS_SOFTWARE", "1");
      break;
    case TerminalSetup::TmuxInXterm:
      // tmux(1): -L a socket name of its own in TMUX_TMPDIR, -f /dev/null for an empty
      // configuration. The status line is turned off before the session starts, so the
      // pane has the whole 80x25 and no clock changes the screen.
      options.setEnv.emplace_back("TMUX_TMPDIR", home);
      launch.argv = xtermRunning(title, {TmuxPath, "-L", session, "-f", "/dev/null", "start-server", ";", "set-option",
                                         "-g", "status", "off", ";", "new-session", "sh '" + script.string() + "'"});
      break;
    case TerminalSetup::ScreenInXterm:
      // screen(1): -c /dev/null instead of ~/.screenrc, SYSSCREENRC=/dev/null instead of
      // /etc/screenrc, -S a session name of its own, its socket in SCREENDIR.
      std::filesystem::create_directories(directory / "screens");
      std::filesystem::permissions(directory / "screens", std::filesystem::perms::owner_all);
      options.setEnv.emplace_back("SCREENDIR", (directory / "screens").string());
      options.setEnv.emplace_back("SYSSCREENRC", "/dev/null");
      launch.argv = xtermRunning(title, {ScreenPath, "-c", "/dev/null", "-S", session, "sh", script.string()});
      break;
  }
  return launch;
}

}  // namespace e2e
