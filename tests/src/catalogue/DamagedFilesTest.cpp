// A catalogue whose files were damaged still opens, mends what it can and
// rebuilds what it cannot trust: one table of damage kinds, applied to each
// of the ten catalogue files in turn.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "CatalogueFolder.h"
#include "catalogue/ControlTable.h"
#include "catalogue/EnsureSettings.h"
#include "catalogue/FileInfoTable.h"
#include "catalogue/KeywordTable.h"
#include "catalogue/MatchTable.h"
#include "catalogue/TextField.h"
#include "catalogue/XrefTable.h"
#include "store/Bytes.h"
#include "store/IndexCheck.h"

namespace catalogue {
namespace {

using Bytes = std::vector<uint8_t>;

// Truncation makes the file exactly the given bytes, so nothing an earlier case appended to it
// stays behind.
void Save(const std::string& name, const Bytes& b) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

int32_t Get32(const Bytes& b, size_t at) {
  return store::bytes::GetI32(b, at);
}
void Put32(Bytes& b, size_t at, int32_t v) {
  store::bytes::PutI32(b, at, v);
}

// Constructing this opens all five tables in the current folder, which is where damage is noticed
// and mended. The order returned by All() is what the table numbers in kFiles refer to, so the two
// must change together.
struct Catalogue {
  ControlTable control;
  FileInfoTable files;
  KeywordTable keywords;
  XrefTable xrefs;
  MatchTable matches;

  std::vector<store::Table*> All() { return {&control, &files, &keywords, &xrefs, &matches}; }
};

// Counts by walking the data file in physical order, so the result does not depend on an index
// being right. Any status other than kOk ends the walk, and index 0 is selected again for the
// caller.
int32_t LiveRecords(store::Table& t) {
  (void)t.SelectIndexNo(store::Table::kPhysicalOrder);
  t.Rewind();
  int32_t n = 0;
  while (t.Next() == store::kOk) ++n;
  (void)t.SelectIndexNo(0);
  return n;
}

// Adds 40 files, 40 matches, 120 keywords and 120 cross references, then deletes one keyword and
// one file, leaving 119 and 39 live. The ASSERT macros need a function returning void.
void Fill(Catalogue& c) {
  EnsureSettings(c.control);
  for (int i = 0; i < 40; ++i) {
    c.files.Clear();
    SetText(c.files.FileName, "F" + std::to_string(i) + ".TXT");
    SetText(c.files.Directory, "C:\\DOCS");
    c.files.FileNo = i;
    ASSERT_EQ(c.files.Add(), store::kOk);
    c.matches.Clear();
    c.matches.FileNo = i;
    SetText(c.matches.FileName, "F" + std::to_string(i) + ".TXT");
    ASSERT_EQ(c.matches.Add(), store::kOk);
  }
  for (int i = 0; i < 120; ++i) {
    c.keywords.Clear();
    SetText(c.keywords.Name, "WORD" + std::to_string(i));
    c.keywords.KeyNo = i;
    ASSERT_EQ(c.keywords.Add(), store::kOk);
    c.xrefs.Clear();
    c.xrefs.KeyNo = i;
    // The 120 keywords wrap round the 40 files, so each file number gets three references: file 5
    // is paired with keywords 5, 45 and 85.
    c.xrefs.FileNo = i % 40;
    ASSERT_EQ(c.xrefs.Add(), store::kOk);
  }
  // A few free slots, so free lists are part of what gets damaged.
  c.keywords.Clear();
  SetText(c.keywords.Name, "WORD7");
  ASSERT_EQ(c.keywords.Find(), store::kOk);
  ASSERT_EQ(c.keywords.Delete(), store::kOk);
  c.files.Clear();
  SetText(c.files.FileName, "F3.TXT");
  SetText(c.files.Directory, "C:\\DOCS");
  ASSERT_EQ(c.files.Find(), store::kOk);
  ASSERT_EQ(c.files.Delete(), store::kOk);
}

// One kind of damage: changes the file's bytes; false when it does not
// apply to this file (a head on a live record needs one).
struct Damage {
  const char* name;
  bool indexFile;  // applies to .DTX files, else to .DTA files
  // Edits the bytes in memory only; the caller saves them when the result is true. Index damages
  // ignore slotSize because their nodes are 1024 bytes.
  std::function<bool(Bytes&, int32_t slotSize)> apply;
};

// Whole slots behind the 1024-byte header; a torn tail is dropped by the division. With 17-byte
// slots, 3072 bytes give 2048 / 17 = 120, the last 8 bytes not counting. The size test keeps the
// unsigned subtraction from wrapping on a file shorter than its header.
int32_t Slots(const Bytes& b, int32_t slot) {
  return b.size() < 1024 ? 0 : static_cast<int32_t>((b.size() - 1024) / slot);
}

const std::vector<Damage>& Damages() {
  static const std::vector<Damage> all = {
      {"a torn record at the end", false,
       [](Bytes& b, int32_t slot) {
         // Half a slot is too little to count as a record, so the slot count stays as it was and
         // only the tail is wrong.
         b.insert(b.end(), static_cast<size_t>(slot / 2), 0xAB);
         return true;
       }},
      {"cut short by one and a half slots", false,
       [](Bytes& b, int32_t slot) {
         if (Slots(b, slot) < 2) return false;
         // Costs two records: the last one goes entirely and the one before it is torn. With 120
         // slots of 17 bytes, 25 bytes go, leaving 118 whole slots and 9 stray bytes.
         b.erase(b.end() - (slot + slot / 2), b.end());
         return true;
       }},
      {"free-list head past the end", false,
       [](Bytes& b, int32_t slot) {
         // The number at offset 2 has two meanings: zero or more is the first slot of the free
         // list, while a negative value is the complement of a slot count.
         Put32(b, 2, Slots(b, slot) + 7);
         return true;
       }},
      {"free-list head on a live record", false,
       [](Bytes& b, int32_t slot) {
         for (int32_t n = 0; n < Slots(b, slot); ++n) {
           // A slot starts with a 16-bit mark that is 0 while its record is live. Pointing the
           // free list at such a slot would let the next added record overwrite it.
           if (store::bytes::GetU16(b, 1024 + static_cast<size_t>(n) * slot) == 0) {
             Put32(b, 2, n);
             return true;
           }
         }
         return false;
       }},
      {"header counting more slots than the file holds", false,
       [](Bytes& b, int32_t slot) {
         // For 120 slots this stores ~125, which is -126 and reads back as a count of 125.
         Put32(b, 2, ~(Slots(b, slot) + 5));
         return true;
       }},
      {"root past the end", true,
       [](Bytes& b, int32_t) {
         // Nodes are numbered from 0, so with n nodes the highest valid number is n - 1 and n + 3
         // lies beyond the file. The root's number is at offset 6, the first leaf's at offset 10.
         Put32(b, 6, Slots(b, 1024) + 3);
         return true;
       }},
      {"first leaf past the end", true,
       [](Bytes& b, int32_t) {
         Put32(b, 10, Slots(b, 1024) + 3);
         return true;
       }},
      {"negative root", true,
       [](Bytes& b, int32_t) {
         Put32(b, 6, -9);
         return true;
       }},
      {"free-list head past the end", true,
       [](Bytes& b, int32_t) {
         Put32(b, 2, Slots(b, 1024) + 2);
         return true;
       }},
      {"header counting more nodes than the file holds", true,
       [](Bytes& b, int32_t) {
         // A value of zero or more means the header holds a free-list head instead of a count, so
         // this damage has nothing to change.
         if (Get32(b, 2) >= 0) return false;
         Put32(b, 2, ~(Slots(b, 1024) + 4));
         return true;
       }},
      {"root holding more entries than fit", true,
       [](Bytes& b, int32_t) {
         // Node 0 follows the header directly, hence the first 1024. The 2 added below skips the
         // node's free mark; the entry count is 8 bytes further on, and the node's kind is at 10.
         const size_t root = 1024 + 1024 * static_cast<size_t>(Get32(b, 6));
         store::bytes::PutI16(b, root + 2 + 8, 5000);
         return true;
       }},
      {"root of no kind", true,
       [](Bytes& b, int32_t) {
         const size_t root = 1024 + 1024 * static_cast<size_t>(Get32(b, 6));
         store::bytes::PutI16(b, root + 2 + 10, 7);
         return true;
       }},
      {"root marked free", true,
       [](Bytes& b, int32_t) {
         const size_t root = 1024 + 1024 * static_cast<size_t>(Get32(b, 6));
         store::bytes::PutU16(b, root, 1);
         return true;
       }},
      {"not a whole number of nodes", true,
       [](Bytes& b, int32_t) {
         // Leaves the last node with 924 of its 1024 bytes.
         b.erase(b.end() - 100, b.end());
         return true;
       }},
  };
  return all;
}

struct FileOfTable {
  const char* name;
  int32_t slotSize;
  bool indexFile;
  size_t table;  // position in Catalogue::All()
};

// Data slots are the record length plus the two bytes of the free mark. The last column is the
// table's position in All(), shared by a data file and its index.
constexpr FileOfTable kFiles[] = {
    {ControlTable::kDataFileName, SettingsRecord::kLength + 2, false, 0},
    {ControlTable::kIndexFileName, 1024, true, 0},
    {FileInfoTable::kDataFileName, FileInfoRecord::kLength + 2, false, 1},
    {FileInfoTable::kIndexFileName, 1024, true, 1},
    {KeywordTable::kDataFileName, KeywordRecord::kLength + 2, false, 2},
    {KeywordTable::kIndexFileName, 1024, true, 2},
    {XrefTable::kDataFileName, XrefRecord::kLength + 2, false, 3},
    {XrefTable::kIndexFileName, 1024, true, 3},
    {MatchTable::kDataFileName, MatchRecord::kLength + 2, false, 4},
    {MatchTable::kIndexFileName, 1024, true, 4},
};

using DamagedFilesTest = CatalogueFolder;

// Builds one good catalogue, keeps a copy of its ten files, then for each file and each fitting
// damage restores the copy, spoils one file, reopens the tables and checks the outcome.
TEST_F(DamagedFilesTest, EveryKindOfDamageToEachFileIsMendedOrRebuiltAtOpen) {
  std::vector<int32_t> before;
  {
    Catalogue c;
    Fill(c);
    for (store::Table* t : c.All()) before.push_back(LiveRecords(*t));
  }
  // Read after the block above has destroyed the tables, so no table still has these files open
  // while they are copied.
  std::map<std::string, Bytes> sound;
  for (const FileOfTable& f : kFiles) sound[f.name] = FileBytes(f.name);

  int tried = 0;
  for (const FileOfTable& file : kFiles) {
    for (const Damage& damage : Damages()) {
      if (damage.indexFile != file.indexFile) continue;
      // All ten files are restored, not just the damaged one, because the previous case also added
      // a keyword and a file through the mended tables.
      for (const auto& [name, bytes] : sound) Save(name, bytes);
      Bytes bytes = sound[file.name];
      if (!damage.apply(bytes, file.slotSize)) continue;
      Save(file.name, bytes);
      ++tried;
      const std::string label = std::string(file.name) + ", " + damage.name;
      reporter_.errors.clear();
      reporter_.repairs.clear();
      {
        Catalogue c;
        EXPECT_TRUE(reporter_.errors.empty()) << label << ": " << reporter_.errors.front();
        ASSERT_FALSE(reporter_.repairs.empty()) << label << ": nothing was said";
        // The first repair reported must name the damaged file, so mending some other file first
        // counts as a failure.
        EXPECT_NE(reporter_.repairs.front().find(file.name), std::string::npos)
            << label << ": " << reporter_.repairs.front();
        std::vector<store::Table*> all = c.All();
        for (size_t t = 0; t < all.size(); ++t) {
          ASSERT_TRUE(all[t]->Usable()) << label;
          const int32_t live = LiveRecords(*all[t]);
          // Only a damaged data file may lose records, and at most the two that the cut destroys:
          // 119 keywords may drop to 117. A damaged index must cost none, since it can be rebuilt
          // from the data.
          if (t == file.table && !file.indexFile) {
            EXPECT_LE(live, before[t]) << label << ": records were made up";
            EXPECT_GE(live, before[t] - 2) << label;
          } else {
            EXPECT_EQ(live, before[t]) << label;
          }
          for (const store::IndexVerdict& v : store::CheckIndexes(*all[t])) {
            EXPECT_TRUE(v.ok) << label << ": " << v.name << ": " << v.detail;
          }
        }
        // The mended table takes new records without overwriting one.
        const int32_t keywordsBefore = LiveRecords(c.keywords);
        c.keywords.Clear();
        SetText(c.keywords.Name, "NEWWORD");
        c.keywords.KeyNo = 999;
        EXPECT_EQ(c.keywords.Add(), store::kOk) << label;
        c.files.Clear();
        SetText(c.files.FileName, "NEW.TXT");
        SetText(c.files.Directory, "C:\\");
        c.files.FileNo = 999;
        EXPECT_EQ(c.files.Add(), store::kOk) << label;
        // Had the new keyword landed on a live record's slot, the count would have stayed the same
        // instead of rising by one.
        EXPECT_EQ(LiveRecords(c.keywords), keywordsBefore + 1) << label;
        // No record made of zeros appeared anywhere.
        (void)c.keywords.SelectIndexNo(store::Table::kPhysicalOrder);
        c.keywords.Rewind();
        while (c.keywords.Next() == store::kOk) {
          EXPECT_FALSE(TextOf(c.keywords.Name).empty()) << label;
        }
        (void)c.keywords.SelectIndexNo(0);
        // The casts give both list elements one type; the two tables' own pointer types differ,
        // and the braced list could not be deduced from them.
        for (store::Table* t :
             {static_cast<store::Table*>(&c.keywords), static_cast<store::Table*>(&c.files)}) {
          for (const store::IndexVerdict& v : store::CheckIndexes(*t)) {
            EXPECT_TRUE(v.ok) << label << " after adding: " << v.name << ": " << v.detail;
          }
        }
        EXPECT_TRUE(reporter_.errors.empty()) << label << ": " << reporter_.errors.front();
      }
      // EXPECT failures let a case run on, so this stops the loops after the first failing case,
      // whose label names the file and the damage.
      if (HasFailure()) return;
    }
  }
  // Five data damages and nine index damages over five files each make at most 70 cases. The lower
  // bound catches a change that makes many of them silently not apply.
  EXPECT_GE(tried, 40);
  std::printf("damaged files: %d cases over the ten files\n", tried);
  reporter_.repairs.clear();
}

}  // namespace
}  // namespace catalogue
