// What the keyword search has put into MATCH so far, kept beside the table:
// each file number with its MatchLevel, ordered by file number (the order of
// MATCH's index 0). The search alone changes MATCH while it runs (the
// commands that could are held back by the busy flag, and result windows
// read only FILEINFO), so the copy answers MATCH's Find without a lookup;
// the search records each change here only once the table has taken it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace search {

class MatchLevels {
 public:
  // The level of file, or none when MATCH does not hold it.
  std::optional<int16_t> LevelOf(int32_t fileNo) const {
    auto it = levels_.find(fileNo);
    if (it == levels_.end()) return std::nullopt;
    return it->second;
  }
  void Set(int32_t fileNo, int16_t level) { levels_[fileNo] = level; }
  void Erase(int32_t fileNo) { levels_.erase(fileNo); }
  // Every file and level, in file-number order.
  const std::map<int32_t, int16_t>& All() const { return levels_; }

 private:
  std::map<int32_t, int16_t> levels_;
};

}  // namespace search
