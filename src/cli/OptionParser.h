// Reads one subcommand's arguments: the options it declares and the words
// left over, in order.
//
// Options are spelled as declared ("-0", "--long"); a value follows its
// option as the next argument or after "=" ("--limit 5", "--limit=5").
// "--" ends the options: every later argument is a word, even one starting
// with "-". A lone "-" is a word. The parser only borrows the targets it is
// given; they must outlive Parse.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

class OptionParser {
 public:
  // names: one or more spellings separated by "|", such as "-c|--count".
  void Flag(std::string_view names, bool& target);
  void Value(std::string_view names, std::optional<std::string>& target);
  // An option that may be given again; each value is kept in order.
  void List(std::string_view names, std::vector<std::string>& target);

  // Fills the targets and words. Answers an empty string, or one line that
  // says what is wrong ("unknown option --lng", "--limit needs a value",
  // "--json given twice").
  std::string Parse(std::span<const std::string> args, std::vector<std::string>& words);

 private:
  enum class Kind { kFlag, kValue, kList };
  struct Option {
    std::vector<std::string> names;
    Kind kind = Kind::kFlag;
    bool* flag = nullptr;
    std::optional<std::string>* value = nullptr;
    std::vector<std::string>* list = nullptr;
    bool seen = false;
  };
  void Add(std::string_view names, Option option);
  Option* Find(std::string_view name);

  std::vector<Option> options_;
};

// A whole decimal number from min to max, or nothing.
std::optional<long> ParseNumber(std::string_view text, long min, long max);

}  // namespace cli
