// The index check on sound tables and on tables whose index files miss an
// entry (taken out of the index file alone, behind the table's back): the
// texts of every field, where Cancel is honoured, and the indexes selected
// afterwards.
#include <cstdio>
#include <string>

#include "MaintenanceFixture.h"
#include "services/AppState.h"

namespace maintenance::testing {
namespace {

using services::TheFileInfoTable;
using services::TheKeywordTable;
using services::TheXrefTable;

// Fill writes a known number of records into each table, and DropEntry makes one index disagree
// with its data file. The tests then hand a recording view to RunIndexCheck and compare the texts
// it kept for each field, in order, with the outcome, the number of pumps and the index left
// selected.
class IndexCheckTest : public MaintenanceFixture {
 protected:
  // The XREF records come in threes: i / 3 gives 0 for the records 0 to 2 and 1 for 3 to 5, while
  // the second number differs each time, so no pair repeats.
  void Fill(int files, int xrefs, int keywords) {
    for (int i = 0; i < files; ++i) {
      char name[16];
      // The remainder holds the number to five digits, so the longest name is ten characters and
      // its closing null, which fits the 16 bytes.
      std::snprintf(name, sizeof name, "F%05d.TXT", i % 100000);
      AddFileRecord(name, "C:\\DOCS", i);
    }
    for (int i = 0; i < xrefs; ++i) AddXref(i / 3, i);
    for (int i = 0; i < keywords; ++i) AddKeyword(("KEY" + std::to_string(i)).c_str(), i);
  }
  // Takes the entry of the table's first record in slot order out of index
  // k, without touching the data file.
  void DropEntry(store::Table& table, int16_t k) {
    // Physical order reads the data file slot by slot without using an index, so the first record
    // found does not depend on the keys.
    ASSERT_EQ(table.SelectIndexNo(store::Table::kPhysicalOrder), store::kOk);
    table.Rewind();
    ASSERT_EQ(table.Next(), store::kOk);
    store::IndexFile& index = table.Index(k);
    // The search does two jobs: it proves that the entry is there, and it places the index on it,
    // which DeleteCurrent needs. The key is built from the record that Next has just read.
    ASSERT_NE(index.Find(table.BuildKeyOf(k)), store::kNone);
    ASSERT_EQ(index.DeleteCurrent(), store::kOk);
    ASSERT_EQ(table.SelectIndexNo(0), store::kOk);
  }
};

TEST_F(IndexCheckTest, EmptyTablesAreOk) {
  RecordingCheckView view;
  view.Cancelled = 1;  // left over from before: the check starts afresh
  const IndexCheckOutcome outcome = RunIndexCheck(view);
  EXPECT_FALSE(outcome.cancelled);
  EXPECT_EQ(view.All(kCheckFieldFileInfo),
            (std::vector<std::string>{"0 records", "0 records, Indexes OK"}));
  EXPECT_EQ(view.All(kCheckFieldXref),
            (std::vector<std::string>{"0 records", "0 records, Index OK"}));
  EXPECT_EQ(view.All(kCheckFieldKeyword),
            (std::vector<std::string>{"0 records", "0 records, Index OK"}));
  // An empty table gets no "Checking" line, so the status goes straight from the counting to the
  // end.
  EXPECT_EQ(view.All(kCheckFieldStatus),
            (std::vector<std::string>{"Counting Records In Data Files", "Complete"}));
  EXPECT_EQ(view.finished, 1);
}

TEST_F(IndexCheckTest, SoundTablesShowProgressEveryHundredAndTheirVerdicts) {
  Fill(310, 250, 5);
  // Two tables start away from index 0, so the loop at the end of the test shows that the check
  // selects it and does not merely leave it as it was.
  TheFileInfoTable->SelectIndexNo(1);
  TheXrefTable->SelectIndexNo(store::Table::kPhysicalOrder);
  RecordingCheckView view;
  const IndexCheckOutcome outcome = RunIndexCheck(view);
  // The count is shown at 0 and at each full hundred, then once more as the exact total when the
  // loop ends, and last with the verdict.
  EXPECT_EQ(view.All(kCheckFieldXref),
            (std::vector<std::string>{"0 records", "100 records", "200 records", "250 records",
                                      "250 records, Index OK"}));
  EXPECT_EQ(view.last[kCheckFieldFileInfo], "310 records, Indexes OK");
  EXPECT_EQ(view.last[kCheckFieldKeyword], "5 records, Index OK");
  const std::vector<std::string> status = view.All(kCheckFieldStatus);
  const std::vector<std::string> expected = {
      "Counting Records In Data Files",          "Checking FILEINFO Index 0 (0 records)",
      "Checking FILEINFO Index 0 (100 records)", "Checking FILEINFO Index 0 (200 records)",
      "Checking FILEINFO Index 0 (300 records)", "Checking FILEINFO Index 1 (0 records)",
      "Checking FILEINFO Index 1 (100 records)", "Checking FILEINFO Index 1 (200 records)",
      "Checking FILEINFO Index 1 (300 records)", "Checking XREF Index (0 records)",
      "Checking XREF Index (100 records)",       "Checking XREF Index (200 records)",
      "Checking KEYWORD Index (0 records)",      "Complete",
  };
  EXPECT_EQ(status, expected);
  // FILEINFO is gone through three times, once to count and once for each of its two indexes; the
  // others twice, to count and for their single index. That makes 930 + 500 + 10 = 1440 pumps.
  EXPECT_EQ(view.pumps, 3 * 310 + 2 * 250 + 2 * 5) << "one pump per record of every loop";
  for (int t = 0; t < 3; ++t) EXPECT_TRUE(outcome.tables[t].indexOk) << t;
  EXPECT_EQ(outcome.tables[0].records, 310);
  for (store::Table* table : {static_cast<store::Table*>(TheFileInfoTable.get()),
                              static_cast<store::Table*>(TheXrefTable.get()),
                              static_cast<store::Table*>(TheKeywordTable.get())}) {
    EXPECT_EQ(table->CurrentIndex(), 0) << table->IndexFileTitle();
  }
}

TEST_F(IndexCheckTest, AnEntryMissingFromAnIndexIsReportedWithTheDataFilesCount) {
  struct Case {
    const char* name;
    int table;  // 0 FILEINFO, 1 XREF, 2 KEYWORD
    int16_t index;
    std::string fileInfo, xref, keyword;
    // Index 1 is walked only if index 0 was found whole: one bad index already settles the verdict
    // for FILEINFO. Damage in another table does not hold the walk back.
    bool walksFileInfoIndex1;
  };
  // The damaged index holds 1233 entries in the FILEINFO cases, yet the text must say 1234, the
  // count taken from the data file.
  const Case cases[] = {
      {"FILEINFO File Name", 0, 0, "1234 records, Indexes Corrupt - Rebuild!",
       "30 records, Index OK", "20 records, Index OK", false},
      {"FILEINFO File No", 0, 1, "1234 records, Indexes Corrupt - Rebuild!", "30 records, Index OK",
       "20 records, Index OK", true},
      {"XREF", 1, 0, "1234 records, Indexes OK", "30 records, Index Corrupt - Rebuild!",
       "20 records, Index OK", true},
      {"KEYWORD", 2, 0, "1234 records, Indexes OK", "30 records, Index OK",
       "20 records, Index Corrupt - Rebuild!", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs whole tables again, since the entry dropped in the round before would spoil
    // the verdicts of this one.
    StartAfresh();
    Fill(1234, 30, 20);
    store::Table* tables[] = {TheFileInfoTable.get(), TheXrefTable.get(), TheKeywordTable.get()};
    DropEntry(*tables[c.table], c.index);

    RecordingCheckView view;
    const IndexCheckOutcome outcome = RunIndexCheck(view);
    EXPECT_EQ(view.last[kCheckFieldFileInfo], c.fileInfo);
    EXPECT_EQ(view.last[kCheckFieldXref], c.xref);
    EXPECT_EQ(view.last[kCheckFieldKeyword], c.keyword);
    EXPECT_FALSE(outcome.tables[c.table].indexOk);
    bool walkedIndex1 = false;
    for (const auto& text : view.All(kCheckFieldStatus)) {
      // A match at position 0 means that the text begins with these words, whatever record count
      // follows them.
      walkedIndex1 |= text.rfind("Checking FILEINFO Index 1", 0) == 0;
    }
    EXPECT_EQ(walkedIndex1, c.walksFileInfoIndex1);
    EXPECT_EQ(view.last[kCheckFieldStatus], "Complete");
  }
}

TEST_F(IndexCheckTest, CancelIsHonouredAtTheNextHundred) {
  Fill(250, 0, 0);
  RecordingCheckView view;
  // Cancel is looked at only when the count reaches a full hundred. Asked for at a count of 150,
  // it waits until 200, and by then pump 201 has run.
  view.cancelAtPump = 151;  // the pump after record 151, while the count is 150
  const IndexCheckOutcome outcome = RunIndexCheck(view);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_EQ(view.pumps, 201) << "the loop went on to the count of 200";
  // The text for 200 still appears before the loop stops, but no total and no verdict follow it.
  EXPECT_EQ(view.All(kCheckFieldFileInfo),
            (std::vector<std::string>{"0 records", "100 records", "200 records"}));
  EXPECT_TRUE(view.All(kCheckFieldXref).empty()) << "its turn never came";
  // A cancelled check ends its status and calls the view's finish just as a full one does; only
  // the outcome tells them apart.
  EXPECT_EQ(view.last[kCheckFieldStatus], "Complete");
  EXPECT_EQ(view.finished, 1);
  EXPECT_EQ(TheFileInfoTable->CurrentIndex(), 0);
}

}  // namespace
}  // namespace maintenance::testing
