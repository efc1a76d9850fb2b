/*
 * Fills the tables the search tests run on and reads back what a search left in MATCH. A run sets
 * the shared terms and logic, calls the real search with a scripted progress, and its matches are
 * then read as rows or as sorted paths. Records can also be added one at a time, for catalogues
 * that need no scan. Terms and logic are globals, so they stay set after a run.
 */
#include "SearchFixture.h"

#include <algorithm>

#include "catalogue/TextField.h"
#include "resources/Resources.h"
#include "search/KeywordSearch.h"
#include "search/SearchState.h"
#include "search/WildcardSearch.h"
#include "services/AppState.h"

namespace search::testing {

using catalogue::SetText;
using catalogue::TextOf;

void SearchFixture::SetUp() {
  ScanFixture::SetUp();
  // The titles and progress texts come from the string table.
  resources::RegisterResources();
}

void SearchFixture::SetTerms(const std::vector<std::string>& terms, int16_t logic) {
  // Boxes past the end of the list are emptied, so no term of an earlier search lingers; terms
  // beyond kTermCount are ignored.
  for (int i = 0; i < kTermCount; ++i)
    SetTerm(i, i < static_cast<int>(terms.size()) ? terms[i] : "");
  SearchLogic = logic;
}

int16_t SearchFixture::KeywordSearch(const std::vector<std::string>& terms, int16_t logic,
                                     ScriptedProgress* progress) {
  SetTerms(terms, logic);
  // Stands in when the caller passes none; with cancelAtPump at -1 it never asks for a cancel.
  ScriptedProgress own;
  return RunKeywordSearch(progress ? *progress : own);
}

int16_t SearchFixture::WildcardSearch(const std::vector<std::string>& patterns,
                                      ScriptedProgress* progress) {
  // Hands the current logic back in, so a wildcard run leaves it unchanged.
  SetTerms(patterns, SearchLogic);
  ScriptedProgress own;
  return RunWildcardSearch(progress ? *progress : own);
}

std::vector<MatchRow> SearchFixture::MatchRecords() {
  std::vector<MatchRow> rows;
  catalogue::MatchTable& m = *services::TheMatchTable;
  // The walk needs slot order; the caller's index is selected again afterwards.
  const int16_t index = m.CurrentIndex();
  (void)m.SelectIndexNo(store::Table::kPhysicalOrder);
  m.Rewind();
  while (m.Next() == store::kOk) {
    rows.push_back({m.FileNo, m.MatchLevel, std::string(TextOf(m.FileName)),
                    std::string(TextOf(m.Directory))});
  }
  (void)m.SelectIndexNo(index);
  return rows;
}

std::vector<std::string> SearchFixture::MatchPaths() {
  std::vector<std::string> paths;
  for (const MatchRow& row : MatchRecords()) {
    const bool root = !row.Directory.empty() && row.Directory.back() == '\\';
    paths.push_back(row.Directory + (root ? "" : "\\") + row.FileName);
  }
  // Duplicates are kept, so a file matched twice shows up twice.
  std::sort(paths.begin(), paths.end());
  return paths;
}

int32_t SearchFixture::AddFile(const std::string& name, const std::string& directory,
                               int32_t fileNo) {
  catalogue::FileInfoTable& f = *services::TheFileInfoTable;
  f.Clear();
  SetText(f.FileName, name);
  SetText(f.Directory, directory);
  f.FileNo = fileNo;
  // A failed add is reported but does not stop the test, and the number is returned all the same.
  EXPECT_EQ(f.Add(), store::kOk) << name;
  return fileNo;
}

int32_t SearchFixture::AddKeyword(const std::string& name, int32_t keyNo) {
  catalogue::KeywordTable& k = *services::TheKeywordTable;
  k.Clear();
  SetText(k.Name, name);
  k.KeyNo = keyNo;
  EXPECT_EQ(k.Add(), store::kOk) << name;
  return keyNo;
}

void SearchFixture::AddXref(int32_t keyNo, int32_t fileNo) {
  catalogue::XrefTable& x = *services::TheXrefTable;
  x.KeyNo = keyNo;
  x.FileNo = fileNo;
  EXPECT_EQ(x.Add(), store::kOk) << keyNo << "/" << fileNo;
}

}  // namespace search::testing
