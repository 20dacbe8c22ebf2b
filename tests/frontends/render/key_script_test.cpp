// SPDX-License-Identifier: GPL-2.0-or-later
// quorbel-render's key scripts: the names a person writes, and what each key becomes.
#include "frontends/render/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_mode.h"

namespace {

using headless::Input;
using platform::KeyStroke;

// Feeds scripts to parseKeyScript and compares the resulting inputs, names and error text. A good
// script yields one input per key and an empty error; a bad one yields an error and no inputs at
// all. This test covers the names and their codes, the next one Break and the refusals.
TEST(KeyScript, NamesBecomeTheKeysTheBiosDelivers) {
  struct Case {
    const char* script;
    std::vector<KeyStroke> keys;  // one per key wait
  };
  namespace scan = platform::scan;
  // Names ignore case and extra spaces are skipped. F1 to F10 run from 59 to 68, but F11 and F12
  // continue at 133.
  const Case cases[] = {
      {"Space PgDn PgDn Up Esc Space Space",
       {KeyStroke::character(' '), KeyStroke::extended(scan::PgDn), KeyStroke::extended(scan::PgDn),
        KeyStroke::extended(scan::Up), KeyStroke::character(27), KeyStroke::character(' '), KeyStroke::character(' ')}},
      {"  enter  escape ", {KeyStroke::character(13), KeyStroke::character(27)}},
      {"ENTER pgup Down left RIGHT home End Ins Del",
       {KeyStroke::character(13), KeyStroke::extended(scan::PgUp), KeyStroke::extended(scan::Down),
        KeyStroke::extended(scan::Left), KeyStroke::extended(scan::Right), KeyStroke::extended(scan::Home),
        KeyStroke::extended(scan::End), KeyStroke::extended(scan::Ins), KeyStroke::extended(scan::Del)}},
      {"F1 f10 F11 F12",
       {KeyStroke::extended(59), KeyStroke::extended(68), KeyStroke::extended(133), KeyStroke::extended(134)}},
      {"q 7 ~ Tab Backspace",
       {KeyStroke::character('q'), KeyStroke::character('7'), KeyStroke::character('~'), KeyStroke::character(9),
        KeyStroke::character(8)}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const render::KeyScript script = render::parseKeyScript(c.script);
    EXPECT_EQ(script.error, "") << c.script;
    std::vector<KeyStroke> keys;
    for (const Input& input : script.inputs) {
      ASSERT_EQ(input.kind, Input::Kind::Keys) << c.script;
      // An ASSERT, because front() on an empty list is undefined.
      ASSERT_EQ(input.keys.size(), 1u) << c.script;
      keys.push_back(input.keys.front());
    }
    EXPECT_EQ(keys, c.keys) << c.script;
  }
}

TEST(KeyScript, BreakIsCtrlBreakAndUnknownNamesAreRefusedWhole) {
  const render::KeyScript withBreak = render::parseKeyScript("Space break");
  ASSERT_EQ(withBreak.inputs.size(), 2u);
  EXPECT_EQ(withBreak.inputs[1].kind, Input::Kind::BreakKey);
  EXPECT_EQ(withBreak.names, (std::vector<std::string>{"Space", "break"})) << "names as written";
  // F0 and F13 lie just outside the function keys, a tab does not separate names, and a single
  // character must be printable ASCII, which rules out 7Fh and the two-byte é.
  for (const char* wrong : {"Space Pgdown", "F0", "F13", "ab", "Esc\tSpace", "\x7f", "Space \xc3\xa9"}) {
    const render::KeyScript script = render::parseKeyScript(wrong);
    EXPECT_FALSE(script.error.empty()) << wrong;
    EXPECT_TRUE(script.inputs.empty()) << wrong;
  }
  // The message quotes the offending name as written, not the whole script.
  EXPECT_EQ(render::parseKeyScript("Space Pgdown").error, "unknown key 'Pgdown'");
}

}  // namespace
