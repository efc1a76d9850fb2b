/*
 * Turns one subcommand's arguments into values in the caller's variables. Flag, Value and List
 * each record a pointer to a target under its spellings; Parse then walks the arguments once,
 * looks each option up with Find and writes through that pointer as it goes. The first error ends
 * the walk, and targets and words filled before it keep what they got. The seen marks live as long
 * as the parser, so an option met in one Parse counts as given in the next.
 */
#include "cli/OptionParser.h"

#include <charconv>

namespace cli {

void OptionParser::Flag(std::string_view names, bool& target) {
  Option option;
  option.kind = Kind::kFlag;
  option.flag = &target;
  Add(names, std::move(option));
}

void OptionParser::Value(std::string_view names, std::optional<std::string>& target) {
  Option option;
  option.kind = Kind::kValue;
  option.value = &target;
  Add(names, std::move(option));
}

void OptionParser::List(std::string_view names, std::vector<std::string>& target) {
  Option option;
  option.kind = Kind::kList;
  option.list = &target;
  Add(names, std::move(option));
}

void OptionParser::Add(std::string_view names, Option option) {
  while (!names.empty()) {
    // For "-c|--count" the first pass finds the bar at 2 and keeps "-c"; the second finds none, so
    // substr takes the rest and the empty view ends the loop.
    const size_t bar = names.find('|');
    option.names.emplace_back(names.substr(0, bar));
    names = bar == std::string_view::npos ? std::string_view() : names.substr(bar + 1);
  }
  options_.push_back(std::move(option));
}

OptionParser::Option* OptionParser::Find(std::string_view name) {
  for (Option& option : options_) {
    for (const std::string& n : option.names) {
      if (n == name) return &option;
    }
  }
  return nullptr;
}

std::string OptionParser::Parse(std::span<const std::string> args,
                                std::vector<std::string>& words) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::string_view name = arg;
    std::optional<std::string> inlineValue;
    // Only a "--" option is split at "=": "--limit=5" gives the name "--limit" and the value "5".
    // "--limit=" gives an empty value, which is not a missing one.
    if (const size_t eq = name.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      inlineValue = std::string(name.substr(eq + 1));
      name = name.substr(0, eq);
    }
    Option* option = Find(name);
    if (option == nullptr) return "unknown option " + std::string(name);
    const std::string spelled(name);
    if (option->kind == Kind::kFlag) {
      if (inlineValue) return spelled + " takes no value";
      if (option->seen) return spelled + " given twice";
      *option->flag = true;
      option->seen = true;
      continue;
    }
    if (!inlineValue) {
      if (i + 1 == args.size()) return spelled + " needs a value";
      // The next argument is taken whatever it looks like, so "--limit --json" makes "--json" the
      // value.
      inlineValue = args[++i];
    }
    if (option->kind == Kind::kList) {
      option->list->push_back(std::move(*inlineValue));
    } else {
      if (option->seen) return spelled + " given twice";
      *option->value = std::move(*inlineValue);
    }
    option->seen = true;
  }
  return std::string();
}

std::optional<long> ParseNumber(std::string_view text, long min, long max) {
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars accepts neither leading blanks nor a plus sign. "5x" stops before the end, and a
  // number too large for long sets error, so both give nothing.
  if (text.empty() || error != std::errc() || stop != end || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

}  // namespace cli
