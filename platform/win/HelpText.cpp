/*
 * Turns a marked-up help text into one index topic and a list of numbered topics. Load reads the
 * whole file into memory and hands it to Parse, which cuts it into lines, lets ParseMarker decide
 * which lines open a topic and gathers the others under the topic opened last. A second pass
 * separates the index from the rest, or builds one from the titles. FindContext searches the
 * finished list.
 */
#include "win/HelpText.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace win {
namespace {

constexpr std::string_view kMarker = "@topic";

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

std::string_view TrimRight(std::string_view s) {
  // Load reads in binary mode, so the '\r' of a CRLF file is still there and has to go with the
  // blanks.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

// Splits "@topic <id> <title>"; false when the line is not a well-formed marker
// (such a line stays ordinary text, so a typo never swallows a topic).
bool ParseMarker(std::string_view line, HelpTopic& topic) {
  if (!line.starts_with(kMarker)) return false;
  std::string_view rest = line.substr(kMarker.size());
  // A blank must follow the marker word, so "@topics 5" stays ordinary text.
  if (rest.empty() || (rest.front() != ' ' && rest.front() != '\t')) return false;
  rest = TrimLeft(rest);
  size_t end = rest.find_first_of(" \t");
  std::string_view id = rest.substr(0, end);
  std::string_view title = end == std::string_view::npos ? "" : TrimLeft(rest.substr(end));
  topic = HelpTopic{};
  topic.title = std::string(TrimRight(title));
  if (id == "index") {
    topic.isIndex = true;
    return true;
  }
  uint32_t context = 0;
  auto [ptr, ec] = std::from_chars(id.data(), id.data() + id.size(), context);
  // from_chars stops at the first character that is no digit, so "12x" leaves ptr short of the
  // end; a number too big for 32 bits sets ec.
  if (ec != std::errc() || ptr != id.data() + id.size() || id.empty()) return false;
  topic.context = context;
  return true;
}

}  // namespace

std::optional<HelpText> HelpText::Load(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream all;
  all << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return Parse(all.str());
}

HelpText HelpText::Parse(std::string_view text) {
  HelpText help;
  std::vector<HelpTopic> found;
  bool inTopic = false;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = TrimRight(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    HelpTopic marker;
    if (ParseMarker(line, marker)) {
      found.push_back(std::move(marker));
      inTopic = true;
    } else if (inTopic) {
      found.back().lines.emplace_back(line);
    }
  }
  bool haveIndex = false;
  for (HelpTopic& topic : found) {
    // Trailing blank lines are only the gap before the next marker.
    while (!topic.lines.empty() && topic.lines.back().empty()) topic.lines.pop_back();
    if (topic.isIndex) {
      // The first index topic wins; later ones are dropped together with their lines.
      if (!haveIndex) help.index_ = std::move(topic);
      haveIndex = true;
    } else {
      help.topics_.push_back(std::move(topic));
    }
  }
  if (!haveIndex) {
    help.index_.isIndex = true;
    help.index_.title = "Contents";
    for (const HelpTopic& topic : help.topics_) help.index_.lines.push_back("  " + topic.title);
  }
  return help;
}

const HelpTopic* HelpText::FindContext(uint32_t context) const {
  // When two topics share a number, the earlier one in the file is found.
  for (const HelpTopic& topic : topics_) {
    if (topic.context == context) return &topic;
  }
  return nullptr;
}

}  // namespace win
