// Catalogues for the search tests: logged from a small fixture tree (the
// scan fixture's drive C), or given an exact shape record by record. The
// fixture owns the folders and the shell's five tables while a test runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../logging/ScanFixture.h"
#include "search/SearchProgress.h"

namespace search::testing {

// A progress that records what the search showed, counts its pumps and can
// ask for a cancel at a chosen pump.
class ScriptedProgress : public SearchProgress {
 public:
  void ClearCancel() override { cancelled = false; }
  void SetText(const char* text) override { texts.emplace_back(text); }
  void Pump() override {
    ++pumps;
    if (pumps == cancelAtPump) cancelled = true;
  }
  bool CancelRequested() const override { return cancelled; }
  void Close() override { ++closes; }

  int cancelAtPump = -1;
  bool cancelled = false;
  int pumps = 0;
  int closes = 0;
  std::vector<std::string> texts;
};

struct MatchRow {
  int32_t FileNo;
  int16_t MatchLevel;
  std::string FileName, Directory;
  bool operator==(const MatchRow&) const = default;
};

class SearchFixture : public logging::testing::ScanFixture {
 protected:
  void SetUp() override;
  // Sets SearchTerms (the rest empty) and SearchLogic.
  static void SetTerms(const std::vector<std::string>& terms, int16_t logic = 1);
  int16_t KeywordSearch(const std::vector<std::string>& terms, int16_t logic,
                        ScriptedProgress* progress = nullptr);
  int16_t WildcardSearch(const std::vector<std::string>& patterns,
                         ScriptedProgress* progress = nullptr);

  // MATCH in slot order, and the full names of its records (C:\SUB\A.TXT) sorted.
  std::vector<MatchRow> MatchRecords();
  std::vector<std::string> MatchPaths();

  // Exact shapes: records added straight to the tables.
  int32_t AddFile(const std::string& name, const std::string& directory, int32_t fileNo);
  int32_t AddKeyword(const std::string& name, int32_t keyNo);
  void AddXref(int32_t keyNo, int32_t fileNo);
};

}  // namespace search::testing
