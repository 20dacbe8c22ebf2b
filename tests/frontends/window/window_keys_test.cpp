// SPDX-License-Identifier: GPL-2.0-or-later
// SDL's key events and typed text as the BIOS keystrokes the show reads: the keys of the
// PC's keyboard by their codes, the keys the window keeps for itself, and typed text in
// code page 437.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "frontends/window/key_mapping.h"
#include "platform/text_mode.h"
#include "tests/support/typed_characters.h"

namespace {

using platform::KeyStroke;
using window::KeyAction;
namespace scan = platform::scan;

// The three helpers below build the expected actions of kind Key, so a row of the table names only
// its character code or scan code.
KeyAction key(KeyStroke stroke) { return {KeyAction::Kind::Key, stroke}; }
KeyAction ext(uint8_t scanCode) { return key(KeyStroke::extended(scanCode)); }
KeyAction chr(uint8_t code) { return key(KeyStroke::character(code)); }
// A default KeyAction is expected wherever the key press itself gives nothing, both for a letter
// whose text comes separately and for Shift pressed alone.
const KeyAction LeftToText{};
// The stroke stays empty here and in FullScreen. The test compares the stroke as well as the kind,
// so a leftover keystroke in such an action fails.
const KeyAction Break{KeyAction::Kind::Break, {}};
const KeyAction FullScreen{KeyAction::Kind::ToggleFullScreen, {}};

struct KeyCase {
  // Becomes the last part of the test's name, so it must be unique within the table and hold only
  // letters, digits or underscores.
  const char* name;
  SDL_Keycode code;
  // SDL's KMOD bits at the moment of the press, lock states such as KMOD_NUM included.
  uint16_t modifiers;
  KeyAction expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class WindowKeyDown : public testing::TestWithParam<KeyCase> {};

TEST_P(WindowKeyDown, GivesTheBiosKeystroke) {
  const KeyCase& c = GetParam();
  const KeyAction action = window::actionForKeyDown(c.code, c.modifiers);
  // Kind and stroke are checked apart, so that a failure tells a wrong decision from a wrong key.
  EXPECT_EQ(action.kind, c.expected.kind);
  EXPECT_EQ(action.key, c.expected.key);
}

// Several rows differ in one condition only. Keypad 8 is Up without KMOD_NUM and gives nothing
// with it; Enter is a character, but Alt with it switches to full screen. Ctrl+A gives its control
// code 0x01, while Ctrl+C gives Break and no keystroke. Left and right modifiers are both used,
// since SDL reports them as different bits.
INSTANTIATE_TEST_SUITE_P(
    Keys, WindowKeyDown,
    testing::Values(
        KeyCase{"Esc", SDLK_ESCAPE, KMOD_NONE, chr(platform::EscCode)},
        KeyCase{"Enter", SDLK_RETURN, KMOD_NONE, chr(platform::EnterCode)},
        KeyCase{"KeypadEnter", SDLK_KP_ENTER, KMOD_NUM, chr(platform::EnterCode)},
        KeyCase{"Up", SDLK_UP, KMOD_NONE, ext(scan::Up)}, KeyCase{"Down", SDLK_DOWN, KMOD_NONE, ext(scan::Down)},
        KeyCase{"Left", SDLK_LEFT, KMOD_NONE, ext(scan::Left)},
        KeyCase{"Right", SDLK_RIGHT, KMOD_NONE, ext(scan::Right)},
        KeyCase{"PgUp", SDLK_PAGEUP, KMOD_NONE, ext(scan::PgUp)},
        KeyCase{"PgDn", SDLK_PAGEDOWN, KMOD_NONE, ext(scan::PgDn)},
        KeyCase{"Home", SDLK_HOME, KMOD_NONE, ext(scan::Home)}, KeyCase{"End", SDLK_END, KMOD_NONE, ext(scan::End)},
        KeyCase{"Ins", SDLK_INSERT, KMOD_NONE, ext(scan::Ins)}, KeyCase{"Del", SDLK_DELETE, KMOD_NONE, ext(scan::Del)},
        KeyCase{"F1", SDLK_F1, KMOD_NONE, ext(scan::F1)}, KeyCase{"F10", SDLK_F10, KMOD_NONE, ext(68)},
        KeyCase{"F12", SDLK_F12, KMOD_NONE, ext(scan::F12)},
        KeyCase{"ShiftedArrowIsStillTheArrow", SDLK_DOWN, KMOD_LSHIFT, ext(scan::Down)},
        // With Num Lock off the keypad is the cursor block; with it on its digits are text.
        KeyCase{"KeypadEightWithoutNumLock", SDLK_KP_8, KMOD_NONE, ext(scan::Up)},
        KeyCase{"KeypadThreeWithoutNumLock", SDLK_KP_3, KMOD_NONE, ext(scan::PgDn)},
        KeyCase{"KeypadEightWithNumLock", SDLK_KP_8, KMOD_NUM, LeftToText},
        KeyCase{"LetterIsLeftToItsText", SDLK_a, KMOD_LSHIFT, LeftToText},
        KeyCase{"CtrlLetterTypesItsControlCode", SDLK_a, KMOD_LCTRL, chr(0x01)},
        KeyCase{"Tab", SDLK_TAB, KMOD_NONE, chr('\t')}, KeyCase{"ShiftTab", SDLK_TAB, KMOD_RSHIFT, ext(scan::ShiftTab)},
        KeyCase{"CtrlSpaceIsCtrlAt", SDLK_SPACE, KMOD_LCTRL, ext(scan::CtrlAt)},
        KeyCase{"SpaceIsLeftToItsText", SDLK_SPACE, KMOD_NONE, LeftToText}, KeyCase{"CtrlC", SDLK_c, KMOD_RCTRL, Break},
        KeyCase{"CtrlBreak", SDLK_PAUSE, KMOD_LCTRL, Break}, KeyCase{"F11", SDLK_F11, KMOD_NONE, FullScreen},
        KeyCase{"AltEnter", SDLK_RETURN, KMOD_LALT, FullScreen},
        KeyCase{"AltKeypadEnter", SDLK_KP_ENTER, KMOD_RALT, FullScreen},
        KeyCase{"ModifierAlone", SDLK_LSHIFT, KMOD_LSHIFT, LeftToText}),
    [](const testing::TestParamInfo<KeyCase>& keyCase) { return std::string(keyCase.param.name); });

struct TextCase {
  const char* name;
  // Read up to its terminating NUL, so a row cannot hold a NUL within its text.
  const char* utf8;
  std::vector<uint8_t> expected;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class WindowTypedText : public testing::TestWithParam<TextCase> {};

TEST_P(WindowTypedText, TypesCodePage437Bytes) {
  const TextCase& c = GetParam();
  // Longer than any row needs, the longest giving four keystrokes. A row with more than 32 would
  // be cut to the array and fail the comparison.
  std::array<KeyStroke, 32> keys{};
  const size_t count = window::keystrokesForText(c.utf8, keys);
  std::vector<uint8_t> typed;
  // Only the first count entries were written; the rest are still the empty strokes of the
  // initialisation.
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(keys[i].scanCode, 0) << "typed text is never an extended key";
    typed.push_back(keys[i].code);
  }
  EXPECT_EQ(typed, c.expected);
}

// Two literals are split because a hex escape takes in every hex digit that follows: "\xc3a" would
// be one escape, not the byte C3 and the letter a. In that row C3 needs a continuation byte, a is
// none, so C3 is dropped and a is kept.
INSTANTIATE_TEST_SUITE_P(Texts, WindowTypedText,
                         testing::Values(TextCase{"Ascii", "a Z~", {'a', ' ', 'Z', '~'}},
                                         TextCase{"Latin", "\xc3\xa9\xc3\x9f", {0x82, 0xE1}},  // é ß
                                         TextCase{"CutOffSequenceIsDropped",
                                                  "\xc3"
                                                  "a",
                                                  {'a'}},
                                         TextCase{"NoGlyphIsDropped",
                                                  "a\xe2\x82\xac"
                                                  "b",
                                                  {'a', 'b'}},  // €
                                         TextCase{"Empty", "", {}}),
                         [](const testing::TestParamInfo<TextCase>& textCase) {
                           return std::string(textCase.param.name);
                         });

// The parameterised suite registers as Texts/WindowTypedText, so this plain suite can carry the
// same name beside it.
TEST(WindowTypedText, TypesTheCodePageByteOfEachCharacterAsThePageDoes) {
  for (const test::TypedCharacter& typed : test::TypedCharacters) {
    SCOPED_TRACE(testing::Message() << "text \"" << typed.utf8 << "\": " << typed.why);
    const std::string text(typed.utf8);
    // Room for more than the one keystroke expected, so that a character typed twice shows in the
    // count and is not hidden by a full array.
    std::array<KeyStroke, 4> keys{};
    const size_t count = window::keystrokesForText(text.c_str(), keys);
    if (typed.byte) {
      // Stops the test here when the count is wrong, since keys[0] means nothing unless a
      // keystroke was written.
      ASSERT_EQ(count, 1u);
      EXPECT_EQ(keys[0], KeyStroke::character(*typed.byte));
    } else {
      // A character without a byte must give nothing at all, not a substitute such as a question
      // mark.
      EXPECT_EQ(count, 0u);
    }
  }
}

TEST(WindowTypedText, KeepsAsManyKeystrokesAsThereIsRoomFor) {
  std::array<KeyStroke, 2> keys{};
  // The count returned is of the keystrokes stored, 2, not of the 3 the text would give; a and b
  // are kept and c is lost.
  ASSERT_EQ(window::keystrokesForText("abc", keys), 2u);
  EXPECT_EQ(keys[1], KeyStroke::character('b'));
}

}  // namespace
