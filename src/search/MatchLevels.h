// What the keyword search has put into MATCH so far, kept beside the table:
// each file number with its MatchLevel, ordered by file number (the order of
// MATCH's index 0). The search alone changes MATCH while it runs (the
// commands that could are held back by the busy flag, and result windows
// read only FILEINFO), so the copy answers MATCH's Find without a lookup.
//
// A raised level may wait here before it is written (Stored() tells what the
// record holds): a record rewritten in place ends with the same bytes
// whenever its last level is written, so long as that happens before the
// record is deleted (its freed slot keeps the level bytes) and before the
// search returns. The search writes and records each change through
// KeywordSearch's helpers only once the table has taken it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace search {

class MatchLevels {
 public:
  struct Entry {
    int16_t level;   // the level the search has given the file
    int16_t stored;  // the level its MATCH record holds
  };

  // The level of file, or none when MATCH does not hold it.
  std::optional<int16_t> LevelOf(int32_t fileNo) const {
    auto it = entries_.find(fileNo);
    if (it == entries_.end()) return std::nullopt;
    return it->second.level;
  }
  // A record just added with level 0.
  void Added(int32_t fileNo) { entries_[fileNo] = Entry{0, 0}; }
  // REQUIRES: the file is held.
  void Raise(int32_t fileNo, int16_t level) { entries_.at(fileNo).level = level; }
  void Stored(int32_t fileNo, int16_t level) { entries_.at(fileNo).stored = level; }
  void Erase(int32_t fileNo) { entries_.erase(fileNo); }
  // Every file, in file-number order.
  const std::map<int32_t, Entry>& All() const { return entries_; }

 private:
  std::map<int32_t, Entry> entries_;
};

}  // namespace search
