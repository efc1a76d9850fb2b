// The catalogue tables over real files: each index finds and orders what it
// should, and records survive closing and reopening field for field.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CatalogueFolder.h"
#include "catalogue/FileInfoTable.h"
#include "catalogue/KeywordTable.h"
#include "catalogue/MatchTable.h"
#include "catalogue/TextField.h"
#include "catalogue/XrefTable.h"

namespace catalogue {
namespace {

using TablesTest = CatalogueFolder;

// Clear comes first so that no field of the record handled before gets into the new one. A failed
// ASSERT here leaves only this helper; the calling test goes on.
void AddFile(FileInfoTable& t, const char* name, const char* dir, int32_t fileNo) {
  t.Clear();
  SetText(t.FileName, name);
  SetText(t.Directory, dir);
  t.FileNo = fileNo;
  ASSERT_EQ(t.Add(), store::kOk) << dir << name;
}

// Walks the index selected by the caller, from its first entry to the first status other than kOk.
// Next loads each record into t, so the caller's field values are gone afterwards.
std::vector<std::string> WalkNames(FileInfoTable& t) {
  std::vector<std::string> seen;
  t.Rewind();
  while (t.Next() == store::kOk) {
    seen.push_back(std::string(TextOf(t.Directory)) + "|" + std::string(TextOf(t.FileName)));
  }
  return seen;
}

TEST_F(TablesTest, FileInfoIndexesFindAndOrder) {
  FileInfoTable t;
  ASSERT_TRUE(t.Usable());
  // The three files are added in an order that neither index has: by number they come as -5, 3, 7,
  // by name as 7, -5, 3.
  AddFile(t, "README.TXT", "C:\\DOCS", 3);
  AddFile(t, "README.TXT", "C:\\", -5);
  AddFile(t, "AUTOEXEC.BAT", "C:\\", 7);

  // Same name and directory: refused, nothing added.
  t.Clear();
  SetText(t.FileName, "README.TXT");
  SetText(t.Directory, "C:\\DOCS");
  t.FileNo = 99;
  // A refused duplicate answers kNotFound, the same status as a lookup that fails. The new number
  // 99 does not help: name and directory together must be unique.
  EXPECT_EQ(t.Add(), store::kNotFound);

  ASSERT_EQ(t.SelectIndexNo(FileInfoTable::kFileNameIndex), store::kOk);
  EXPECT_EQ(WalkNames(t), (std::vector<std::string>{"C:\\|AUTOEXEC.BAT", "C:\\|README.TXT",
                                                    "C:\\DOCS|README.TXT"}));

  ASSERT_EQ(t.SelectIndex(FileInfoTable::kFileNoIndexName), store::kOk);
  std::vector<int32_t> numbers;
  t.Rewind();
  while (t.Next() == store::kOk) numbers.push_back(t.FileNo);
  // The numbers sort as signed values. Compared as plain unsigned bytes, -5 (FF FF FF FB) would
  // come last.
  EXPECT_EQ(numbers, (std::vector<int32_t>{-5, 3, 7}));

  t.Clear();
  t.FileNo = 3;
  ASSERT_EQ(t.Find(), store::kOk);
  EXPECT_EQ(TextOf(t.Directory), "C:\\DOCS");
  t.FileNo = 99;
  // 99 is the number of the refused Add, so this also shows that the refusal left no entry in the
  // number index.
  EXPECT_EQ(t.Find(), store::kNotFound);

  ASSERT_EQ(t.SelectIndexNo(FileInfoTable::kFileNameIndex), store::kOk);
  // The name index needs both fields: README.TXT alone fits two records, and the directory decides
  // for -5 rather than 3.
  t.Clear();
  SetText(t.FileName, "README.TXT");
  SetText(t.Directory, "C:\\");
  ASSERT_EQ(t.Find(), store::kOk);
  EXPECT_EQ(t.FileNo, -5);
}

TEST_F(TablesTest, FileInfoRecordSurvivesReopen) {
  {
    FileInfoTable t;
    t.Clear();
    SetText(t.FileName, "REPORT.DOC");
    SetText(t.Directory, "D:\\WORK\\2024");
    // The text is in code page 1252, one byte per letter. A hex escape runs on as long as hex
    // digits follow; here an s and the closing quote end it.
    SetText(t.Description, "Quarterly r\xE9sum\xE9");
    SetText(t.Keywords[0], "FINANCE");
    // Slots 1 to 4 stay empty, so the check after reopening shows that a keyword keeps its
    // position and does not move up.
    SetText(t.Keywords[5], "Q3");
    // The values reach beyond narrower types: 123456 does not fit in 16 bits, and 47104 and 0xFFFF
    // would come back negative from a signed 16-bit field.
    t.Size = 123456;
    t.Time = 47104;
    t.Date = 0xFFFF;
    t.FileNo = 12;
    ASSERT_EQ(t.Add(), store::kOk);
  }
  FileInfoTable t;
  // A newly opened table does not know what an earlier one had selected; the lookup by FileNo
  // needs the number index.
  ASSERT_EQ(t.SelectIndexNo(FileInfoTable::kFileNoIndex), store::kOk);
  t.Clear();
  t.FileNo = 12;
  ASSERT_EQ(t.Find(), store::kOk);
  EXPECT_EQ(TextOf(t.FileName), "REPORT.DOC");
  EXPECT_EQ(TextOf(t.Directory), "D:\\WORK\\2024");
  EXPECT_EQ(TextOf(t.Description), "Quarterly r\xE9sum\xE9");
  EXPECT_EQ(TextOf(t.Keywords[0]), "FINANCE");
  EXPECT_EQ(TextOf(t.Keywords[1]), "");
  EXPECT_EQ(TextOf(t.Keywords[5]), "Q3");
  EXPECT_EQ(t.Size, 123456);
  EXPECT_EQ(t.Time, 47104);
  EXPECT_EQ(t.Date, 0xFFFF);
  EXPECT_EQ(t.CurrentRecord(), 0);
  EXPECT_EQ(FileBytes(FileInfoTable::kDataFileName).size(), 1024u + 199u);
}

TEST_F(TablesTest, KeywordNameKeyIgnoresBytesAfterTheNul) {
  KeywordTable t;
  t.Clear();
  // 11 bytes are ABC, the NUL and seven Z, without the literal's own closing NUL. Copying it as a
  // C string would stop after ABC.
  std::memcpy(t.Name, "ABC\0ZZZZZZZ", 11);
  t.KeyNo = 1;
  ASSERT_EQ(t.Add(), store::kOk);

  t.Clear();
  SetText(t.Name, "ABC");
  ASSERT_EQ(t.Find(), store::kOk);
  EXPECT_EQ(t.KeyNo, 1);
  // The leftover bytes are stored as they were.
  EXPECT_EQ(std::memcmp(t.Name, "ABC\0ZZZZZZZ", 11), 0);

  t.Clear();
  SetText(t.Name, "ABC");
  t.KeyNo = 2;
  // Refused although the stored bytes differ: only the part before the NUL makes the key.
  EXPECT_EQ(t.Add(), store::kNotFound);

  // Case is kept: lower case is another keyword and sorts after upper case.
  t.Clear();
  SetText(t.Name, "abc");
  t.KeyNo = 3;
  ASSERT_EQ(t.Add(), store::kOk);
  t.Clear();
  SetText(t.Name, "\xC4PFEL");  // code page 1252 A umlaut: above every ASCII letter
  t.KeyNo = 4;
  ASSERT_EQ(t.Add(), store::kOk);
  std::vector<int32_t> order;
  t.Rewind();
  while (t.Next() == store::kOk) order.push_back(t.KeyNo);
  // Bytes compare as unsigned: A is 65, a is 97 and C4 is 196. As signed values C4 would be -60
  // and the order 4, 1, 3.
  EXPECT_EQ(order, (std::vector<int32_t>{1, 3, 4}));
}

TEST_F(TablesTest, XrefWalksKeywordThenFile) {
  XrefTable t;
  const std::pair<int32_t, int32_t> kAdded[] = {{7, 2}, {3, 9}, {7, 1}, {-1, 4}};
  for (auto [key, file] : kAdded) {
    t.Clear();
    t.KeyNo = key;
    t.FileNo = file;
    ASSERT_EQ(t.Add(), store::kOk);
  }
  std::vector<std::pair<int32_t, int32_t>> walked;
  t.Rewind();
  while (t.Next() == store::kOk) walked.emplace_back(t.KeyNo, t.FileNo);
  EXPECT_EQ(walked, (std::vector<std::pair<int32_t, int32_t>>{{-1, 4}, {3, 9}, {7, 1}, {7, 2}}));

  // All files of keyword 7, as the keyword search walks them.
  t.Clear();
  t.KeyNo = 7;
  // File number 0 lies below the ones added for keyword 7, so the search for (7, 0) stops at the
  // next entry, (7, 1).
  t.FileNo = 0;
  ASSERT_EQ(t.FindAtOrAfter(), store::kOk);
  EXPECT_EQ(t.FileNo, 1);
  ASSERT_EQ(t.Next(), store::kOk);
  EXPECT_EQ(t.FileNo, 2);
  // This ends only because (7, 2) is the last entry. With a higher keyword in the table Next would
  // go on to it, so a walk over one keyword has to watch KeyNo as well.
  EXPECT_EQ(t.Next(), store::kNotFound);

  t.Clear();
  t.KeyNo = 3;
  t.FileNo = 9;
  // Only the pair must be unique; keyword 7 was accepted twice above with different files.
  EXPECT_EQ(t.Add(), store::kNotFound);
}

// The index entry holds the whole XREF record: a walk taking the fields
// from it meets the records a walk reading them does, over node boundaries,
// and leaves each one current.
TEST_F(TablesTest, XrefWalkFromTheIndexMatchesTheRecords) {
  XrefTable t;
  std::vector<std::pair<int32_t, int32_t>> added;
  for (int32_t key = -3; key < 40; ++key) {
    // The step varies the number of files per keyword: key 0 takes all ten from -2 to 7, key 1
    // every second one (-2, 0, 2, 4, 6), key 3 only -2, 2 and 6. That makes 232 pairs.
    for (int32_t file = -2; file < 8; file += 1 + (key & 3)) added.emplace_back(key, file);
  }
  for (auto [key, file] : added) {
    t.KeyNo = key;
    t.FileNo = file;
    ASSERT_EQ(t.Add(), store::kOk);
  }
  std::vector<std::pair<int32_t, int32_t>> read, fromIndex;
  t.Rewind();
  while (t.Next() == store::kOk) read.emplace_back(t.KeyNo, t.FileNo);
  t.KeyNo = -3;
  t.FileNo = -2;
  ASSERT_EQ(t.FindAtOrAfter(), store::kOk);
  // FindAtOrAfter already stands on the first entry, so it is noted before the loop; otherwise
  // fromIndex would be one short.
  fromIndex.emplace_back(t.KeyNo, t.FileNo);
  while (t.NextFromIndex() == store::kOk) fromIndex.emplace_back(t.KeyNo, t.FileNo);
  EXPECT_EQ(fromIndex, read);
  EXPECT_EQ(read.size(), added.size());
  EXPECT_EQ(t.NextFromIndex(), store::kNotFound);

  // Current after the step: Delete takes that record.
  t.KeyNo = 5;
  t.FileNo = 0;
  ASSERT_EQ(t.FindAtOrAfter(), store::kOk);
  ASSERT_EQ(t.NextFromIndex(), store::kOk);
  // For key 5 the files are -2, 0, 2, 4, 6, so the step from (5, 0) leads to (5, 2). The pair is
  // kept before Delete, so the lookup does not depend on what Delete leaves in the fields. Had the
  // step not moved the current record, (5, 0) would go and (5, 2) still be found.
  const std::pair<int32_t, int32_t> second{t.KeyNo, t.FileNo};
  ASSERT_EQ(t.Delete(), store::kOk);
  t.KeyNo = second.first;
  t.FileNo = second.second;
  EXPECT_EQ(t.Find(), store::kNotFound);
}

TEST_F(TablesTest, MatchIndexesByFileNoAndByName) {
  MatchTable t;
  struct Row {
    int32_t fileNo;
    const char* name;
    const char* dir;
  };
  // Added as 20, 10, 30, by number 10, 20, 30 and by name 30, 20, 10: no order can pass for
  // another.
  const Row kRows[] = {{20, "B.TXT", "C:\\"}, {10, "C.TXT", "C:\\"}, {30, "A.TXT", "C:\\Z"}};
  for (const Row& r : kRows) {
    t.Clear();
    t.FileNo = r.fileNo;
    SetText(t.FileName, r.name);
    SetText(t.Directory, r.dir);
    ASSERT_EQ(t.Add(), store::kOk);
  }
  t.Clear();
  t.FileNo = 20;
  ASSERT_EQ(t.Find(), store::kOk);
  EXPECT_EQ(TextOf(t.FileName), "B.TXT");
  EXPECT_EQ(t.MatchLevel, 0);

  // Update writes to the record that Find made current. The Clear after it makes sure that the 2
  // is read back from the table.
  t.MatchLevel = 2;
  ASSERT_EQ(t.Update(), store::kOk);
  t.Clear();
  t.FileNo = 20;
  ASSERT_EQ(t.Find(), store::kOk);
  EXPECT_EQ(t.MatchLevel, 2);

  ASSERT_EQ(t.SelectIndex(MatchTable::kFileNameIndexName), store::kOk);
  std::vector<int32_t> byName;
  t.Rewind();
  while (t.Next() == store::kOk) byName.push_back(t.FileNo);
  EXPECT_EQ(byName, (std::vector<int32_t>{30, 20, 10}));
}

}  // namespace
}  // namespace catalogue
