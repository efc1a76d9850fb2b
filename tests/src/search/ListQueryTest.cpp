// Which files the four list queries select, decided from the record and
// the extension lists as they stand when the query runs.
#include <cstring>
#include <string>
#include <vector>

#include "SearchFixture.h"
#include "resources/Ids.h"
#include "search/ListQuery.h"
#include "search/SearchState.h"
#include "services/AppState.h"

namespace search::testing {
namespace {

using Strings = std::vector<std::string>;

class ListQueryTest : public SearchFixture {
 protected:
  void LogDisks() {
    for (const char* name :
         {"README.TXT", "NOTE.DOC", "PLAIN", "OLD.BAK", "DATA/FILEINFO.DTA", "DATA/FILEINFO.DTX",
          "DATA/XREF.DTA", "DATA/XREF.DTX", "DATA/KEYWORD.DTA", "DATA/KEYWORD.DTX",
          "DATA/MATCH.DTA", "DATA/OTHER.DTA"}) {
      Write(name, "some words here\n");
    }
    // TXT and DTA on both lists; BAK is logged, then taken off below.
    Configure("C", {"TXT", "DTA", "DTX"}, {"TXT", "DOC", ".", "DTA", "BAK"});
    Scan();
  }
  // The names a query of kind selects, in "File Name" order.
  Strings Selected(int16_t kind) {
    Strings names;
    catalogue::FileInfoTable& f = *services::TheFileInfoTable;
    f.Rewind();
    while (f.Next() == store::kOk) {
      if (SelectsFile(kind, f)) names.emplace_back(f.FileName);
    }
    return names;
  }
  // New lists after the scan, as File Specs stores them.
  void Reconfigure(std::vector<const char*> autoScan, std::vector<const char*> noScan) {
    services::TheControlTable->Key = 0;
    ASSERT_EQ(services::TheControlTable->Find(), store::kOk);
    Configure("C", autoScan, noScan);
  }
  void GiveKeyword(const char* name, const char* keyword) {
    catalogue::FileInfoTable& f = *services::TheFileInfoTable;
    f.Rewind();
    while (f.Next() == store::kOk) {
      if (std::strcmp(f.FileName, name) == 0) {
        std::strcpy(f.Keywords[0], keyword);
        ASSERT_EQ(f.Update(), store::kOk);
        return;
      }
    }
    FAIL() << name;
  }
};

TEST_F(ListQueryTest, EachQuerySelectsByTheListsOfNow) {
  LogDisks();
  ASSERT_EQ(Files().size(), 12u);
  EXPECT_EQ(
      Selected(kKindAllFiles),
      (Strings{"FILEINFO.DTA", "FILEINFO.DTX", "KEYWORD.DTA", "KEYWORD.DTX", "MATCH.DTA",
               "NOTE.DOC", "OLD.BAK", "OTHER.DTA", "PLAIN", "README.TXT", "XREF.DTA", "XREF.DTX"}));
  // An extension on both lists is Auto Scan; the catalogue's own files are
  // No Scan whatever the lists say (MATCH's are not among them).
  EXPECT_EQ(Selected(kKindAutoScan), (Strings{"MATCH.DTA", "OTHER.DTA", "README.TXT"}));
  const Strings noScan = {"FILEINFO.DTA", "FILEINFO.DTX", "KEYWORD.DTA", "KEYWORD.DTX", "NOTE.DOC",
                          "OLD.BAK",      "PLAIN",        "XREF.DTA",    "XREF.DTX"};
  EXPECT_EQ(Selected(kKindNoScan), noScan);
  EXPECT_EQ(Selected(kKindWithoutKeywords), noScan);

  // Keywords of its own take a no-scan file off Files Without Keywords; an
  // auto-scan file is never there, keywords or not.
  GiveKeyword("NOTE.DOC", "LETTER");
  GiveKeyword("FILEINFO.DTA", "CATALOGUE");
  EXPECT_EQ(Selected(kKindWithoutKeywords), (Strings{"FILEINFO.DTX", "KEYWORD.DTA", "KEYWORD.DTX",
                                                     "OLD.BAK", "PLAIN", "XREF.DTA", "XREF.DTX"}));
  EXPECT_EQ(Selected(kKindNoScan), noScan);

  // BAK off both lists: All Files only.
  Reconfigure({"TXT", "DTA", "DTX"}, {"TXT", "DOC", ".", "DTA"});
  EXPECT_EQ(Selected(kKindAllFiles).size(), 12u);
  for (int16_t kind : {kKindAutoScan, kKindNoScan, kKindWithoutKeywords}) {
    for (const std::string& name : Selected(kind)) EXPECT_NE(name, "OLD.BAK") << kind;
  }
  // Both lists empty: the catalogue's own files are no exception then.
  Reconfigure({}, {});
  EXPECT_EQ(Selected(kKindAutoScan), Strings{});
  EXPECT_EQ(Selected(kKindNoScan), Strings{});
  EXPECT_EQ(Selected(kKindAllFiles).size(), 12u);
}

TEST_F(ListQueryTest, SearchKindsSelectNothingAndTitlesAreTheQueries) {
  LogDisks();
  EXPECT_EQ(Selected(kKindKeyword), Strings{});
  EXPECT_EQ(Selected(kKindWildcard), Strings{});
  const struct {
    int16_t kind;
    const char* title;
  } titles[] = {{kKindAllFiles, "All Files"},
                {kKindAutoScan, "Auto Scan Files"},
                {kKindNoScan, "No Scan Files"},
                {kKindWithoutKeywords, "Files Without Keywords"}};
  for (const auto& t : titles) {
    EXPECT_STREQ(services::LoadText(ListQueryTitleId(t.kind)), t.title);
  }
  EXPECT_EQ(ListQueryTitleId(kKindKeyword), 0);
}

}  // namespace
}  // namespace search::testing
