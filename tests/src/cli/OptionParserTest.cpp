/*
 * Runs argument lists through a parser that knows one flag, one single value and one repeatable
 * list, and compares what it stored and the error it returned. A helper builds a new parser and
 * result for each case, so no case sees another's options. The parsing of whole numbers is checked
 * directly, without the helper.
 */
#include <gtest/gtest.h>

#include "cli/OptionParser.h"

namespace cli {
namespace {

// The defaults are what an option that was not given leaves behind. The optional keeps "not given"
// apart from "given empty": --value= yields an empty string, not nullopt.
struct Parsed {
  bool flag = false;
  std::optional<std::string> value;
  std::vector<std::string> list, words;
  std::string error;
};

// The options are tied to the fields of p before Parse runs, so parsing fills p itself; only the
// plain words and the error come back through the call.
Parsed ParseWith(std::vector<std::string> args) {
  Parsed p;
  OptionParser parser;
  parser.Flag("-f|--flag", p.flag);
  parser.Value("--value", p.value);
  parser.List("--item", p.list);
  p.error = parser.Parse(args, p.words);
  return p;
}

TEST(OptionParser, SpellingsOfOptionsAndWords) {
  struct Case {
    std::vector<std::string> args;
    bool flag;
    std::optional<std::string> value;
    std::vector<std::string> list, words;
  };
  // An option that needs a value takes the next argument whatever it looks like, so in --value
  // --flag the flag stays false. An attached value starts after the first equals sign, which makes
  // --value=a=b give a=b. After -- everything is a word, and a lone - is one as well.
  const Case kCases[] = {
      {{"a", "-f", "b"}, true, std::nullopt, {}, {"a", "b"}},
      {{"--flag"}, true, std::nullopt, {}, {}},
      {{"--value", "x y"}, false, "x y", {}, {}},
      {{"--value=a=b"}, false, "a=b", {}, {}},
      {{"--value", "--flag"}, false, "--flag", {}, {}},
      {{"--value="}, false, "", {}, {}},
      {{"--item", "1", "--item=2", "--item", ""}, false, std::nullopt, {"1", "2", ""}, {}},
      {{"--", "-f", "--value"}, false, std::nullopt, {}, {"-f", "--value"}},
      {{"-", "*.TXT"}, false, std::nullopt, {}, {"-", "*.TXT"}},
  };
  for (const Case& c : kCases) {
    const Parsed p = ParseWith(c.args);
    const std::string name = testing::PrintToString(c.args);
    EXPECT_EQ(p.error, "") << name;
    EXPECT_EQ(p.flag, c.flag) << name;
    EXPECT_EQ(p.value, c.value) << name;
    EXPECT_EQ(p.list, c.list) << name;
    EXPECT_EQ(p.words, c.words) << name;
  }
}

TEST(OptionParser, RefusalsNameTheOption) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // A repeat is found by option, not by spelling: -f followed by --flag is refused. Messages leave
  // out an attached value, so --unknown=3 is reported as --unknown.
  const Case kCases[] = {
      {{"--flg"}, "unknown option --flg"},
      {{"-F"}, "unknown option -F"},
      {{"--flag=1"}, "--flag takes no value"},
      {{"-f", "--flag"}, "--flag given twice"},
      {{"--value"}, "--value needs a value"},
      {{"--value", "a", "--value", "b"}, "--value given twice"},
      {{"--unknown=3"}, "unknown option --unknown"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ParseWith(c.args).error, c.error) << testing::PrintToString(c.args);
  }
}

TEST(OptionParser, WholeNumbersInARange) {
  struct Case {
    const char* text;
    std::optional<long> value;
  };
  // Both ends of the range belong to it, and the whole text must be the number: a leading space or
  // a trailing letter gives nullopt, not 4.
  const Case kCases[] = {{"2", 2},
                         {"9", 9},
                         {"1", std::nullopt},
                         {"10", std::nullopt},
                         {"", std::nullopt},
                         {"4x", std::nullopt},
                         {"-3", std::nullopt},
                         {" 4", std::nullopt}};
  for (const Case& c : kCases) EXPECT_EQ(ParseNumber(c.text, 2, 9), c.value) << c.text;
}

}  // namespace
}  // namespace cli
