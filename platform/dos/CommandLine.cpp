/*
 * One pass gathers each word in a buffer, handed over at an unquoted blank or the line's end.
 */
#include "dos/CommandLine.h"

namespace dos {

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;  // a word has begun (possibly an empty quoted one)
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      // Quotes may open mid-word: a"b c"d gives the single word ab cd.
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(std::move(word));
      // A moved-from string has unspecified contents, so it is emptied before reuse.
      word.clear();
      inWord = false;
    } else {
      word.push_back(c);
      inWord = true;
    }
  }
  // A quote left open also ends here, its blanks kept.
  if (inWord) words.push_back(std::move(word));
  return words;
}

}  // namespace dos
