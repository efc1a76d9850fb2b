/*
 * Checks how a command line is cut into words, using a table of lines and expected words.
 */
#include <gtest/gtest.h>

#include "dos/CommandLine.h"

namespace dos {
namespace {

TEST(SplitCommandLine, Table) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  // Quotes join rather than separate: a"b c"d is the single word "ab cd". An empty pair still
  // makes a word, and an unclosed quote runs to the line's end.
  const Case cases[] = {
      {"notepad.exe C:\\DOCS\\README.TXT", {"notepad.exe", "C:\\DOCS\\README.TXT"}},
      {"  winword.exe   /n\tC:\\A.DOC  ", {"winword.exe", "/n", "C:\\A.DOC"}},
      {"\"my editor\" \"a b.txt\"", {"my editor", "a b.txt"}},
      {"x a\"b c\"d", {"x", "ab cd"}},
      {"x \"\"", {"x", ""}},
      {"x \"unterminated here", {"x", "unterminated here"}},
      {"rec a;touch pwned $(x).txt", {"rec", "a;touch", "pwned", "$(x).txt"}},
      {"rec \"a;touch pwned $(x).txt\"", {"rec", "a;touch pwned $(x).txt"}},
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

}  // namespace
}  // namespace dos
