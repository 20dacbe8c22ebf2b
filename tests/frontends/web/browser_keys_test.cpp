// SPDX-License-Identifier: GPL-2.0-or-later
// The web page's keys: a browser's keydown (key, code, modifiers) to what the BIOS delivers.
#include "frontends/web/browser_keys.h"

#include <gtest/gtest.h>

#include <string_view>

#include "platform/text_mode.h"
#include "tests/support/typed_characters.h"

namespace {

using platform::KeyStroke;
using web::BrowserKey;
using Kind = web::BrowserKey::Kind;

// One row of the table below: a keydown as the browser reports it, the outcome wanted, and a note.
// The first test passes key, code and modifiers to web::translateBrowserKey and compares the
// result with expected; why only goes into the failure message, so it may stay empty.
struct KeyCase {
  std::string_view key;
  std::string_view code;
  uint32_t modifiers;
  BrowserKey expected;
  std::string_view why;
};

// The three helpers build the Key kind of outcome, so a row names only the scan code or the
// character it wants.
constexpr BrowserKey stroke(KeyStroke key) { return {Kind::Key, key}; }
constexpr BrowserKey extended(uint8_t scanCode) { return stroke(KeyStroke::extended(scanCode)); }
constexpr BrowserKey character(uint8_t code) { return stroke(KeyStroke::character(code)); }
// A break carries no keystroke, so its key part stays value-initialised.
constexpr BrowserKey BreakKey{Kind::Break, {}};
// The default BrowserKey stands for a keydown that yields nothing, so these tests also pin what a
// default-constructed one means.
constexpr BrowserKey Ignored{};

constexpr uint32_t Ctrl = web::Control;
constexpr uint32_t Alt = web::Alt;
constexpr uint32_t Shift = web::Shift;
constexpr uint32_t Meta = web::Meta;

// Rows are independent, so their order is free. Some differ in one input to show which one
// decides: with Ctrl, "j" on KeyC and "c" on KeyI both break, so either the code or the key is
// enough. Adding Alt to Ctrl with "c" on KeyC types 'c' instead, so a check for Ctrl that
// overlooked Alt would turn AltGr-C into a break.
const KeyCase Cases[] = {
    {"ArrowUp", "ArrowUp", 0, extended(platform::scan::Up), "the viewer's keys"},
    {"ArrowDown", "ArrowDown", 0, extended(platform::scan::Down), ""},
    {"PageUp", "PageUp", 0, extended(platform::scan::PgUp), ""},
    {"PageDown", "PageDown", 0, extended(platform::scan::PgDn), ""},
    {"Escape", "Escape", 0, character(platform::EscCode), ""},
    {"Enter", "NumpadEnter", 0, character(platform::EnterCode), ""},
    {"ArrowLeft", "ArrowLeft", Shift, extended(platform::scan::Left), "Shift changes no extended key"},
    {"Home", "Numpad7", 0, extended(platform::scan::Home), ""},
    {"Delete", "Delete", 0, extended(platform::scan::Del), ""},
    {"F1", "F1", 0, extended(platform::scan::F1), ""},
    {"F10", "F10", 0, extended(68), ""},
    {"F12", "F12", 0, Ignored, "F11 and F12 stay with the browser"},
    {"a", "KeyA", 0, character('a'), "typed characters"},
    {"A", "KeyA", Shift, character('A'), ""},
    {" ", "Space", 0, character(' '), ""},
    {"~", "Backquote", Shift, character('~'), ""},
    {"\u20ac", "KeyE", Ctrl | Alt, Ignored, "€ has no byte in code page 437"},
    {"@", "KeyQ", Ctrl | Alt, character('@'), "AltGr arrives as Ctrl and Alt"},
    {"ab", "", 0, Ignored, "a name the show does not know"},
    {"Dead", "BracketLeft", 0, Ignored, "a dead key waits for the next one"},
    {"Shift", "ShiftLeft", Shift, Ignored, "a lone modifier"},
    {"\xc3", "", 0, Ignored, "a cut-off UTF-8 sequence"},
    {"c", "KeyC", Ctrl, BreakKey, "Ctrl-C breaks"},
    {"C", "KeyC", Ctrl | Shift, BreakKey, ""},
    {"j", "KeyC", Ctrl, BreakKey, "by the physical key on a layout that puts C elsewhere"},
    {"c", "KeyI", Ctrl, BreakKey, "and by the character"},
    {"Cancel", "Pause", Ctrl, BreakKey, "Ctrl-Break"},
    {"Pause", "Pause", Ctrl, BreakKey, ""},
    {"Pause", "Pause", 0, Ignored, "Pause alone is no break"},
    {"c", "KeyC", Meta, Ignored, "Cmd-C copies"},
    {"c", "KeyC", Ctrl | Alt, character('c'), "Ctrl-Alt-C is AltGr-C: it types what the layout gives"},
    {"r", "KeyR", Ctrl, Ignored, "browser shortcuts stay the browser's"},
    {"ArrowLeft", "ArrowLeft", Alt, Ignored, "Alt-Left goes back a page"},
};

TEST(BrowserKeys, TurnKeydownEventsIntoBiosKeystrokesBreaksOrNothing) {
  for (const KeyCase& test : Cases) {
    SCOPED_TRACE(testing::Message() << "key \"" << test.key << "\" code " << test.code << " modifiers "
                                    << test.modifiers << ": " << test.why);
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
    EXPECT_EQ(web::translateBrowserKey(test.key, test.code, test.modifiers), test.expected);
  }
}

TEST(BrowserKeys, TypeTheCodePageByteOfEachCharacterAsTheWindowDoes) {
  for (const test::TypedCharacter& typed : test::TypedCharacters) {
    SCOPED_TRACE(testing::Message() << "key \"" << typed.utf8 << "\": " << typed.why);
    // The test is whether a byte is present, not its value; a character without one must be
    // ignored rather than replaced by another.
    const BrowserKey expected = typed.byte ? character(*typed.byte) : Ignored;
    // With an empty code and no modifiers, the key's text alone has to give the byte.
    EXPECT_EQ(web::translateBrowserKey(typed.utf8, "", 0), expected);
  }
}

}  // namespace
