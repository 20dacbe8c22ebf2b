// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/common/command_line.h"

#include <algorithm>

namespace frontend {

namespace {

// Matches each argument against the table that add() and setOperand() fill, and calls the matching
// handler as soon as its option or operand is met. Handlers therefore run in command-line order,
// and those ahead of an error have already taken effect when parse() stops at the first failure.
// parse() keeps its progress in locals, so whatever a command line sets lives where the handlers
// put it. The same table feeds usageArguments() and optionsHelp(), so an option added once is both
// accepted and listed.
std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

ParseResult failure(std::string message) { return {false, std::move(message)}; }

// Four spaces stand in for a missing short form, as wide as "-h, ", so that the long names line up
// under each other.
std::string optionLabel(const Option& option) {
  std::string label = option.shortName != '\0' ? std::string("-") + option.shortName + ", " : "    ";
  label += "--";
  label += option.longName;
  if (option.value == OptionValue::Required) {
    label += "=";
    label += option.valueName;
  }
  return label;
}

}  // namespace

void CommandLine::add(Option option) { options_.push_back(std::move(option)); }

void CommandLine::setOperand(Operand operand) {
  operand_ = std::move(operand);
  hasOperand_ = true;
}

// The match is exact, without the abbreviations getopt_long accepts, and the first of two equal
// names wins. The pointer leads into options_, so a later add() may invalidate it.
const Option* CommandLine::findLong(std::string_view name) const {
  const auto found =
      std::find_if(options_.begin(), options_.end(), [&](const Option& option) { return option.longName == name; });
  return found != options_.end() ? &*found : nullptr;
}

// An option without a short form holds '\0', which no character of a null-terminated argument
// equals, so it is never found here.
const Option* CommandLine::findShort(char name) const {
  const auto found =
      std::find_if(options_.begin(), options_.end(), [&](const Option& option) { return option.shortName == name; });
  return found != options_.end() ? &*found : nullptr;
}

ParseResult CommandLine::parse(std::span<const char* const> arguments) const {
  bool optionsEnded = false;
  bool operandSeen = false;
  const auto apply = [](const Option& option, std::string_view spelling, std::string_view value) -> ParseResult {
    std::string problem = option.apply ? option.apply(value) : std::string();
    if (!problem.empty()) {
      return failure("option " + quoted(spelling) + ": " + problem);
    }
    return {};
  };

  for (size_t index = 0; index < arguments.size(); ++index) {
    const std::string_view argument = arguments[index] != nullptr ? arguments[index] : "";
    // Moves the outer loop's index on, so the argument taken as a value is not parsed again. It is
    // taken whatever it looks like: after an option that needs a value, even "--" is that value
    // and does not end the options.
    const auto nextValue = [&](const char*& value) {
      if (index + 1 >= arguments.size()) {
        return false;
      }
      value = arguments[++index];
      return true;
    };

    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && argument.starts_with("--")) {
      const std::string_view body = argument.substr(2);
      const size_t equals = body.find('=');
      // For "--colour=WHEN" equals is 6, which gives the name "colour" and the value "WHEN"; a
      // second '=' would stay in the value. Without any '=' the count is npos and the name is the
      // whole body.
      const std::string_view name = body.substr(0, equals);
      const Option* option = findLong(name);
      if (option == nullptr) {
        return failure("unknown option " + quoted(std::string("--") + std::string(name)));
      }
      const std::string spelling = "--" + std::string(name);
      std::string_view value;
      if (option->value == OptionValue::None) {
        // The '=' itself is refused, so "--help=" fails too, although nothing follows it. For an
        // option that needs a value, "--name=" passes an empty one and leaves the verdict to its
        // handler.
        if (equals != std::string_view::npos) {
          return failure("option " + quoted(spelling) + " takes no value");
        }
      } else if (equals != std::string_view::npos) {
        value = body.substr(equals + 1);
      } else if (const char* next = nullptr; nextValue(next)) {
        value = next;
      } else {
        return failure("option " + quoted(spelling) + " needs a value");
      }
      if (ParseResult result = apply(*option, spelling, value); !result.ok) {
        return result;
      }
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      // One or more short options; one that takes a value takes the rest of the argument
      // or, when nothing is left, the next one.
      for (size_t at = 1; at < argument.size(); ++at) {
        const Option* option = findShort(argument[at]);
        const std::string spelling = std::string("-") + argument[at];
        if (option == nullptr) {
          return failure("unknown option " + quoted(spelling));
        }
        std::string_view value;
        if (option->value == OptionValue::Required) {
          if (at + 1 < argument.size()) {
            value = argument.substr(at + 1);
          } else if (const char* next = nullptr; nextValue(next)) {
            value = next;
          } else {
            return failure("option " + quoted(spelling) + " needs a value");
          }
          // The value used up the rest of the argument, so the loop must end here; otherwise its
          // letters would be read as further options.
          at = argument.size();
        }
        if (ParseResult result = apply(*option, spelling, value); !result.ok) {
          return result;
        }
      }
    } else {
      // Besides plain words, a lone "-", an empty argument and everything after "--" arrive here
      // as operands.
      if (!hasOperand_) {
        return failure("unexpected argument " + quoted(argument));
      }
      if (operandSeen) {
        return failure("only one " + std::string(operand_.name) + " can be given, not also " + quoted(argument));
      }
      operandSeen = true;
      if (operand_.apply) {
        operand_.apply(argument);
      }
    }
  }
  return {};
}

std::string CommandLine::usageArguments() const {
  std::string usage = options_.empty() ? "" : "[OPTION]...";
  if (hasOperand_) {
    usage += usage.empty() ? "" : " ";
    usage += "[" + std::string(operand_.name) + "]";
  }
  return usage;
}

// Runs of spaces shrink to one. The first line gets no indent, since the caller has already filled
// those columns: "aa bb cc" with indent 2 and width 7 reaches column 7 after "bb", "cc" would end
// at 10, and the result is "aa bb", a line break, two spaces and "cc".
std::string wrapWords(std::string_view text, size_t indent, size_t width) {
  std::string out;
  size_t column = indent;
  bool lineEmpty = true;
  size_t at = 0;
  while (at < text.size()) {
    // The last word has no space after it, and find() then gives npos. Clipped to the size, it
    // lets the next line step past the end; npos + 1 would wrap to 0 and start the text over.
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) {
      continue;
    }
    if (!lineEmpty && column + 1 + word.size() > width) {
      out += "\n" + std::string(indent, ' ');
      column = indent;
      lineEmpty = true;
    }
    if (!lineEmpty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    lineEmpty = false;
  }
  return out;
}

std::string CommandLine::optionsHelp() const {
  size_t width = 0;
  for (const Option& option : options_) {
    width = std::max(width, optionLabel(option).size());
  }
  // Two spaces before the label and two after the widest one: if that is "-h, --help", 10 long,
  // the help starts at column 14. The first loop has to see every label before the second pads
  // one, which also keeps width - label.size() from going below zero.
  const size_t helpColumn = 2 + width + 2;
  std::string text;
  for (const Option& option : options_) {
    const std::string label = optionLabel(option);
    text += "  " + label + std::string(width - label.size() + 2, ' ') + wrapWords(option.help, helpColumn, HelpWidth) +
            "\n";
  }
  return text;
}

}  // namespace frontend
