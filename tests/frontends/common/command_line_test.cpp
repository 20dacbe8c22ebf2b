// SPDX-License-Identifier: GPL-2.0-or-later
// The front ends' command line: every accepted form of an option, the errors that must end
// the program before it touches the terminal, and the help built from the option table.
#include "frontends/common/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/common/show_options.h"

namespace {

using frontend::CommandLine;
using frontend::OptionValue;

// A table like a front end's: the shared options plus one with a value that checks it.
struct Parsed {
  // Filled through the callbacks that addShowOptions registers, the FILE operand included: it
  // arrives as show.textFile.
  frontend::ShowOptions show;
  // A list rather than the last value, so a repeated option shows each call in order: "-c auto
  // --colour=none" leaves auto, then none.
  std::vector<std::string> colours;
  bool quiet = false;
};

// The callbacks hold the address of this object, so a Fixture must stay where it was built; those
// of a copy would still write into the original's parsed.
struct Fixture {
  Parsed parsed;
  CommandLine commandLine;

  Fixture() {
    frontend::addShowOptions(commandLine, parsed.show);
    // An empty string from apply means the value was accepted. Other text is the reason for
    // refusal, which the parser puts after the option as the user typed it: "-cpink" gives "option
    // '-c': 'pink' is not auto or none".
    commandLine.add({.longName = "colour",
                     .shortName = 'c',
                     .value = OptionValue::Required,
                     .valueName = "WHEN",
                     .help = "how to show colours",
                     .apply = [this](std::string_view value) -> std::string {
                       // Checked before it is stored, so a refused value leaves colours unchanged.
                       if (value != "auto" && value != "none") {
                         return "'" + std::string(value) + "' is not auto or none";
                       }
                       parsed.colours.emplace_back(value);
                       return {};
                     }});
    // With no .value given this is a plain flag, which lets it stand before another letter in a
    // group such as "-qc". Its help is long enough to need a second line, which the help test
    // relies on.
    commandLine.add({.longName = "quiet",
                     .shortName = 'q',
                     .help = "say less: only what goes wrong, and nothing of what the show is doing while it plays on",
                     .apply = [this](std::string_view) {
                       parsed.quiet = true;
                       return std::string();
                     }});
  }

  // Can be const because the settings reach parsed through the callbacks; the result carries only
  // success or the error. The arguments start after the program's name.
  frontend::ParseResult parse(const std::vector<const char*>& arguments) const { return commandLine.parse(arguments); }
};

// The complete state expected after parsing, so a row also proves that options it does not name
// stayed at their defaults.
struct Case {
  const char* name;
  std::vector<const char*> arguments;
  bool help;
  bool version;
  std::string file;
  std::vector<std::string> colours;
  bool quiet;
};

// Without this GoogleTest would print the row as raw bytes. The suites here have no name
// generator, so this text is what identifies a row beside its index.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AcceptedCommandLines : public testing::TestWithParam<Case> {};

// Each row gets a new Fixture, since colours accumulate. A refused parse stops the test there, as
// the fields would then say nothing useful.
TEST_P(AcceptedCommandLines, SetWhatTheyName) {
  const Case& c = GetParam();
  Fixture fixture;
  const frontend::ParseResult result = fixture.parse(c.arguments);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(fixture.parsed.show.helpWanted, c.help);
  EXPECT_EQ(fixture.parsed.show.versionWanted, c.version);
  EXPECT_EQ(fixture.parsed.show.textFile, c.file);
  EXPECT_EQ(fixture.parsed.colours, c.colours);
  EXPECT_EQ(fixture.parsed.quiet, c.quiet);
}

// In "-qc auto", q is a flag, so reading goes on to c; c needs a value and the group is used up,
// so the next argument supplies it. In "-cnone" the rest of the group is the value instead. After
// "--" even "--help" is a file name.
INSTANTIATE_TEST_SUITE_P(
    Forms, AcceptedCommandLines,
    testing::Values(
        Case{"Nothing", {}, false, false, "", {}, false},
        Case{"LongAndShortFlags", {"--help", "-V"}, true, true, "", {}, false},
        Case{"GroupedShortFlags", {"-qh"}, true, false, "", {}, true},
        Case{"FileOnly", {"notes.txt"}, false, false, "notes.txt", {}, false},
        Case{"FileBetweenOptions", {"-q", "notes.txt", "--help"}, true, false, "notes.txt", {}, true},
        Case{"ValueAfterEquals", {"--colour=none"}, false, false, "", {"none"}, false},
        Case{"ValueAsNextArgument", {"--colour", "auto", "f"}, false, false, "f", {"auto"}, false},
        Case{"ShortValueAttached", {"-cnone"}, false, false, "", {"none"}, false},
        Case{"ShortValueNextArgument", {"-qc", "auto"}, false, false, "", {"auto"}, true},
        Case{"RepeatedOptionSeenEachTime", {"-c", "auto", "--colour=none"}, false, false, "", {"auto", "none"}, false},
        Case{"DoubleDashEndsOptions", {"--", "--help"}, false, false, "--help", {}, false},
        Case{"LoneDashIsAFile", {"-"}, false, false, "-", {}, false}));

// The error is the full text the parser returns, without the program's name.
struct ErrorCase {
  const char* name;
  std::vector<const char*> arguments;
  std::string error;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class RefusedCommandLines : public testing::TestWithParam<ErrorCase> {};

// The line break check still catches a message of two lines if a row's expected text has the same
// break.
TEST_P(RefusedCommandLines, SayWhyInOneLine) {
  const ErrorCase& c = GetParam();
  Fixture fixture;
  const frontend::ParseResult result = fixture.parse(c.arguments);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, c.error);
  EXPECT_EQ(result.error.find('\n'), std::string::npos);
}

// Messages name the option alone: "--bogus=1" loses its value and "-qx" is reported as '-x'. A
// required value takes the next argument even if it begins with a dash, so "--colour -q" complains
// of the value '-q' rather than of a missing one.
INSTANTIATE_TEST_SUITE_P(
    Errors, RefusedCommandLines,
    testing::Values(
        ErrorCase{"UnknownLong", {"--bogus"}, "unknown option '--bogus'"},
        ErrorCase{"UnknownLongWithValue", {"--bogus=1"}, "unknown option '--bogus'"},
        ErrorCase{"UnknownShort", {"-x"}, "unknown option '-x'"},
        ErrorCase{"UnknownShortInAGroup", {"-qx"}, "unknown option '-x'"},
        ErrorCase{"NoPrefixMatching", {"--hel"}, "unknown option '--hel'"},
        ErrorCase{"FlagGivenAValue", {"--help=yes"}, "option '--help' takes no value"},
        ErrorCase{"MissingLongValue", {"--colour"}, "option '--colour' needs a value"},
        ErrorCase{"MissingShortValue", {"-c"}, "option '-c' needs a value"},
        ErrorCase{"ValueRefused", {"--colour=pink"}, "option '--colour': 'pink' is not auto or none"},
        ErrorCase{"NextArgumentIsTakenAsTheValue", {"--colour", "-q"}, "option '--colour': '-q' is not auto or none"},
        ErrorCase{"ShortValueRefused", {"-cpink"}, "option '-c': 'pink' is not auto or none"},
        ErrorCase{"TwoFiles", {"a.txt", "b.txt"}, "only one FILE can be given, not also 'b.txt'"}));

// No operand is registered here, unlike in Fixture, where addShowOptions brings FILE along; a bare
// word is then an error.
TEST(CommandLineWithoutOperand, RefusesAnyArgument) {
  CommandLine commandLine;
  const std::vector<const char*> arguments{"file"};
  const frontend::ParseResult result = commandLine.parse(arguments);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "unexpected argument 'file'");
}

TEST(CommandLineHelp, ListsEveryOptionAlignedAndTheFile) {
  Fixture fixture;
  const std::string help = frontend::helpText(fixture.commandLine, {.program = "quorbel",
                                                                    .summary = "Plays the show.",
                                                                    .needs = "Needs a terminal.\n",
                                                                    .cannotStart = "no terminal to play in"});
  // Searching backwards from position 0 can match only at the start, so this checks that the help
  // begins with these lines.
  EXPECT_EQ(help.rfind("Usage: quorbel [OPTION]... [FILE]\nPlays the show.\n", 0), 0u) << help;
  EXPECT_NE(help.find("  -h, --help         show this help and exit\n"), std::string::npos) << help;
  EXPECT_NE(help.find("  -V, --version      show the version and exit\n"), std::string::npos) << help;
  // The widest entry sets the help column: "  -c, --colour=WHEN" is 19 characters, and two spaces
  // put the text at column 21, counted from 0. The shorter entries are padded to it and
  // continuation lines are indented by the same 21.
  EXPECT_NE(help.find("  -c, --colour=WHEN  how to show colours\n"), std::string::npos) << help;
  // A long help goes on under itself.
  EXPECT_NE(help.find("  -q, --quiet        say less: only what goes wrong, and nothing of what the\n"
                      "                     show is doing while it plays on\n"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("Quorbel.dat in the current directory"), std::string::npos);
  EXPECT_NE(help.find("Needs a terminal."), std::string::npos);
  EXPECT_NE(help.find("Esc"), std::string::npos);
  // The caller's cannotStart text becomes the explanation of exit status 1.
  EXPECT_NE(help.find("  1        no terminal to play in\n"), std::string::npos) << help;
  EXPECT_NE(help.find("  64 "), std::string::npos);
  EXPECT_NE(help.find("  74 "), std::string::npos);
  // It must read in an 80-column terminal.
  for (size_t start = 0, end = 0; start < help.size(); start = end + 1) {
    // The line break itself is not counted, and the limit of 79 leaves the last column free. The
    // quiet entry's first line is 76 characters; the next word, "show", would have made it 81.
    end = help.find('\n', start);
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
  }
}

// The indent goes before continuation lines only, as the first line follows text already in place.
// With width 9, "one two" fits and "three" would make it 13; "three four" is 10, one too many, so
// it breaks again. A word too long for the width overflows uncut on its own line. Runs of spaces
// shrink to one, those at either end vanish, and empty text gives no indent.
TEST(WrapWords, BreaksAtSpacesUnderTheIndentAndKeepsLongWordsWhole) {
  const struct {
    const char* text;
    size_t indent;
    size_t width;
    const char* wrapped;
  } cases[] = {
      {"short", 4, 20, "short"},
      {"one two three four", 0, 9, "one two\nthree\nfour"},
      {"one two three", 4, 12, "one two\n    three"},
      {"a unbreakablewordhere b", 2, 10, "a\n  unbreakablewordhere\n  b"},
      {"  spaces   between  ", 0, 40, "spaces between"},
      {"", 3, 10, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(frontend::wrapWords(c.text, c.indent, c.width), c.wrapped) << c.text;
  }
}

}  // namespace
