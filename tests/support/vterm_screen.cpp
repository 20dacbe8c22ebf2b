// SPDX-License-Identifier: GPL-2.0-or-later
#include "vterm_screen.h"

#include <vterm.h>

#include "charsets/utf8.h"

namespace testing_terminal {

namespace {

// Runs bytes through a libvterm terminal and turns what it then shows into the model's cells.
// feed() writes the bytes; while reading them libvterm calls back with cursor visibility and
// bells, which are kept in the object, and with sequences it does not know, which are kept as text
// in unrecognised_. Cells and the cursor position are not stored here but read from libvterm on
// request, so they follow the last feed(). Replies to queries wait inside libvterm until
// takeAnswers() takes them.
std::optional<platform::Rgb8> colourOf(const VTermScreen* screen, VTermColor colour, bool foreground) {
  // Asked before the conversion, which clears the default marks: a default colour would then pass
  // for an explicit one. The two marks are separate, so the caller says which side the colour is
  // from.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return std::nullopt;
  }
  vterm_screen_convert_color_to_rgb(screen, &colour);
  return platform::Rgb8{colour.rgb.red, colour.rgb.green, colour.rgb.blue};
}

// libvterm hands every sequence it does not handle itself to these.
int unknownControl(unsigned char control, void* user) {
  static_cast<std::vector<std::string>*>(user)->push_back("control byte " + std::to_string(control));
  return 1;
}

int unknownCsi(const char* leader, const long[] /*args*/, int /*argcount*/, const char* /*intermed*/, char command,
               void* user) {
  // The leader is null when the sequence has none. Arguments are left out: an unknown ESC [ ? 5 z
  // is recorded as "CSI ?z".
  static_cast<std::vector<std::string>*>(user)->push_back(std::string("CSI ") + (leader != nullptr ? leader : "") +
                                                          command);
  return 1;
}

int unknownString(const char* kind, const char* command, size_t length, void* user) {
  static_cast<std::vector<std::string>*>(user)->push_back(std::string(kind) + " " + std::string(command, length));
  return 1;
}

const VTermParserCallbacks Fallbacks = {
    .text = nullptr,
    .control = &unknownControl,
    .escape = nullptr,
    .csi = &unknownCsi,
    .osc = [](const char* command, size_t length, void* user) { return unknownString("OSC", command, length, user); },
    .dcs = [](const char* command, size_t length, void* user) { return unknownString("DCS", command, length, user); },
    .resize = nullptr,
};

}  // namespace

VtermScreen::VtermScreen(int columns, int rows, bool utf8) : vterm_(vterm_new(rows, columns)) {
  vterm_set_utf8(vterm_, utf8 ? 1 : 0);
  screen_ = vterm_obtain_screen(vterm_);
  // Static because libvterm keeps the pointer and calls through it long after the constructor has
  // returned.
  static const VTermScreenCallbacks callbacks = {
      .damage = nullptr,
      .moverect = nullptr,
      .movecursor = nullptr,
      .settermprop =
          [](VTermProp prop, VTermValue* value, void* user) {
            if (prop == VTERM_PROP_CURSORVISIBLE) {
              static_cast<VtermScreen*>(user)->cursorVisible_ = value->boolean != 0;
            }
            return 1;
          },
      .bell =
          [](void* user) {
            ++static_cast<VtermScreen*>(user)->bells_;
            return 1;
          },
      .resize = nullptr,
      .sb_pushline = nullptr,
      .sb_popline = nullptr,
  };
  // libvterm keeps the address of this object and of its list, which is why the class cannot be
  // copied.
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_set_unrecognised_fallbacks(screen_, &Fallbacks, &unrecognised_);
  // A screen must be reset before its first use; the callbacks are already in place to hear what
  // the reset sets.
  vterm_screen_reset(screen_, 1);
}

// The screen belongs to vterm_ and goes with it, so screen_ is not freed separately.
VtermScreen::~VtermScreen() { vterm_free(vterm_); }

void VtermScreen::feed(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

std::string VtermScreen::takeAnswers() {
  // Sized to what is waiting, then cut to what was read; with nothing waiting the result is empty.
  std::string answers(vterm_output_get_buffer_current(vterm_), '\0');
  answers.resize(vterm_output_read(vterm_, answers.data(), answers.size()));
  return answers;
}

ModelCell VtermScreen::cell(int column, int row) const {
  VTermScreenCell found{};
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &found);
  ModelCell cell;
  cell.glyph.clear();
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && found.chars[i] != 0; ++i) {
    utf8::append(cell.glyph, found.chars[i]);
  }
  if (cell.glyph.empty()) {
    cell.glyph = " ";
  }
  cell.foreground = colourOf(screen_, found.fg, true);
  cell.background = colourOf(screen_, found.bg, false);
  return cell;
}

int VtermScreen::cursorColumn() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.col;
}

int VtermScreen::cursorRow() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.row;
}

}  // namespace testing_terminal
