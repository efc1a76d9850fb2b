// A help text: the topics of one help file, read from a plain text file.
//
// The file is lines of text divided into topics by marker lines:
//   @topic index <title>     the index (contents) topic
//   @topic <number> <title>  the topic of that context number
// Lines before the first marker are ignored. Text is kept as written; the
// viewer converts it for the screen. A HelpText owns copies of everything it
// read and is independent of the file afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win {

struct HelpTopic {
  bool isIndex = false;
  uint32_t context = 0;  // meaningless for the index topic
  std::string title;
  std::vector<std::string> lines;
};

class HelpText {
 public:
  // Reads the file at hostPath; nullopt when it cannot be read.
  static std::optional<HelpText> Load(const std::string& hostPath);
  // Parses a text already in memory.
  static HelpText Parse(std::string_view text);

  // The topic of a context number, or nullptr.
  const HelpTopic* FindContext(uint32_t context) const;
  // The index topic; a text without one gets a list of its topic titles.
  const HelpTopic& Index() const { return index_; }
  const std::vector<HelpTopic>& Topics() const { return topics_; }

 private:
  std::vector<HelpTopic> topics_;
  HelpTopic index_;
};

}  // namespace win
