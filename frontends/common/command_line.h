// SPDX-License-Identifier: GPL-2.0-or-later
// A front end's command line as a table of options, each with its own handler, parsed in
// one pass in the GNU forms: --name, --name=value, --name value, -x, -xVALUE, -x VALUE,
// grouped flags (-hV), and "--" to end the options. Front ends share it and add their own
// options with one call each. getopt_long was not used: it keeps global state across
// calls (optind), prints messages of its own, and spreads an option's name, help text and
// handling over three places.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

enum class OptionValue : uint8_t { None, Required };

struct Option {
  std::string_view longName{};  // without the leading "--"
  char shortName = '\0';        // '\0': no short form
  OptionValue value = OptionValue::None;
  std::string_view valueName{};  // shown in the help, as in --colour=WHEN
  std::string_view help{};       // one line
  // Takes the option in (the value is empty for a flag); returns why the value is wrong,
  // or an empty string when it is accepted.
  std::function<std::string(std::string_view value)> apply{};
};

struct Operand {
  std::string_view name{};  // shown in the usage line, as in [FILE]
  std::function<void(std::string_view value)> apply{};
};

struct ParseResult {
  bool ok = true;
  std::string error;  // when !ok: one line, without the program's name
};

// The help reads in an 80-column terminal: no line is longer than this.
inline constexpr size_t HelpWidth = 79;

// `text` broken at spaces into lines of at most `width` columns, for text that starts at
// column `indent`; every line after the first starts with `indent` spaces. A word longer
// than a line stands on a line of its own.
std::string wrapWords(std::string_view text, size_t indent, size_t width);

class CommandLine {
 public:
  void add(Option option);
  // Accepts at most one operand; without this call any operand is an error.
  void setOperand(Operand operand);

  // `arguments` are those after the program's name.
  ParseResult parse(std::span<const char* const> arguments) const;

  // "[OPTION]... [FILE]"
  std::string usageArguments() const;
  // One entry per option, aligned: "  -h, --help           show this help and exit", the
  // help wrapped under itself to fit HelpWidth.
  std::string optionsHelp() const;

 private:
  const Option* findLong(std::string_view name) const;
  const Option* findShort(char name) const;

  std::vector<Option> options_;
  Operand operand_;
  bool hasOperand_ = false;
};

}  // namespace frontend
