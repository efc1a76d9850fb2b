// The keyword search on logged catalogues and on catalogues of an exact
// shape: which files MATCH holds (and with which level), the title, the
// pumps, the empty boxes, cancel, and walks across index nodes after
// deletes.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "SearchFixture.h"
#include "catalogue/TextField.h"
#include "search/SearchState.h"
#include "services/AppState.h"

namespace search::testing {
namespace {

using Strings = std::vector<std::string>;

class KeywordSearchTest : public SearchFixture {
 protected:
  // A:  DISK DRIVE            B: DISKETTE DRIVES     C: DISK
  // D:  DISK DISKS DRIVE DRIVES                      F: ZEBRA
  void LogDisks() {
    Write("A.TXT", "disk drive\n");
    Write("B.TXT", "diskette, drives\n");
    Write("SUB/C.TXT", "disk\n");
    Write("SUB/D.TXT", "disk disks\ndrive drives\n");
    Write("F.TXT", "zebra\n");
    Configure("C", {"TXT"}, {});
    Scan();
  }
  MatchRow Row(const std::string& name, int16_t level) {
    for (const auto& f : Files()) {
      if (f.FileName == name) return {f.FileNo, level, f.FileName, f.Directory};
    }
    ADD_FAILURE() << name << " not catalogued";
    return {};
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const MatchRow& r : MatchRecords()) names.push_back(r.FileName);
    std::sort(names.begin(), names.end());
    return names;
  }
};

struct Case {
  const char* what;
  Strings terms;
  int16_t logic;
  Strings found;  // file names, sorted
};

TEST_F(KeywordSearchTest, FindsTheFilesOfTheTerms) {
  LogDisks();
  const Case cases[] = {
      {"OR lists a file linked to both terms once",
       {"DISK", "DRIVE"},
       kLogicOr,
       {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}},
      {"AND with prefixes: DISKETTE and DRIVES qualify",
       {"DISK", "DRIVE"},
       kLogicAnd,
       {"A.TXT", "B.TXT", "D.TXT"}},
      {"a term typed twice is the term alone",
       {"DISK", "DISK"},
       kLogicAnd,
       {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}},
      {"a whole keyword is its own prefix", {"DISKETTE"}, kLogicAnd, {"B.TXT"}},
      {"a term selecting nothing empties AND", {"DISK", "NOTHING"}, kLogicAnd, {}},
      {"a term selecting nothing leaves OR alone", {"NOTHING", "ZEBRA"}, kLogicOr, {"F.TXT"}},
      {"the empty box ends the list (OR)",
       {"DISK", "DRIVE", "", "ZEBRA"},
       kLogicOr,
       {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}},
      {"the empty box ends the list (AND)",
       {"DISK", "DRIVE", "", "ZEBRA"},
       kLogicAnd,
       {"A.TXT", "B.TXT", "D.TXT"}},
      {"a term beyond every keyword", {"ZZZZ"}, kLogicOr, {}},
      {"lower case matches nothing: names are upper case", {"disk"}, kLogicOr, {}},
      {"six boxes AND",
       {"D", "DI", "DIS", "DISK", "DR", "DRIVE"},
       kLogicAnd,
       {"A.TXT", "B.TXT", "D.TXT"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeywordSearch(c.terms, c.logic), 0) << c.what;
    EXPECT_EQ(Names(), c.found) << c.what;
  }
}

TEST_F(KeywordSearchTest, AndKeepsTheLevelOfTheLastBoxAndOrLevelZero) {
  LogDisks();
  // Box 0 adds A, C, D (DISK) and B (DISKETTE) in walk order; DISKS finds D
  // again in the same box. Box 1 raises A and D (DRIVE), B and D again
  // (DRIVES); the sweep removes C, whose slot was the second.
  ASSERT_EQ(KeywordSearch({"DISK", "DRIVE"}, kLogicAnd), 0);
  EXPECT_EQ(MatchRecords(),
            (std::vector<MatchRow>{Row("A.TXT", 1), Row("D.TXT", 1), Row("B.TXT", 1)}));

  ASSERT_EQ(KeywordSearch({"DRIVE", "DISK"}, kLogicOr), 0);
  EXPECT_EQ(MatchRecords(), (std::vector<MatchRow>{Row("A.TXT", 0), Row("D.TXT", 0),
                                                   Row("B.TXT", 0), Row("C.TXT", 0)}));
  // FILEINFO is left on its "File Name" index.
  EXPECT_EQ(services::TheFileInfoTable->CurrentIndex(), 0);
}

TEST_F(KeywordSearchTest, TwoKeywordsOfOneFileUnderOneLaterTerm) {
  LogDisks();
  // D is linked to DRIVE and DRIVES: the second must not count as a miss.
  ASSERT_EQ(KeywordSearch({"ZEBRA", "DRIVE"}, kLogicOr), 0);
  ASSERT_EQ(KeywordSearch({"DISKS", "DRIVE"}, kLogicAnd), 0);
  EXPECT_EQ(MatchRecords(), (std::vector<MatchRow>{Row("D.TXT", 1)}));
  ASSERT_EQ(KeywordSearch({"DISKS", "DRIVE", "DRIVES"}, kLogicAnd), 0);
  EXPECT_EQ(MatchRecords(), (std::vector<MatchRow>{Row("D.TXT", 2)}));
}

TEST_F(KeywordSearchTest, TitleNamesTheUsedTermsInBoxOrder) {
  LogDisks();
  ASSERT_EQ(KeywordSearch({"DISK", "DRIVE", "", "ZEBRA"}, kLogicAnd), 0);
  EXPECT_STREQ(ResultTitle, "Keyword Search: \"DISK\" & \"DRIVE\"");
  ASSERT_EQ(KeywordSearch({"ZEBRA", "DISK", "NONE"}, kLogicOr), 0);
  EXPECT_STREQ(ResultTitle, "Keyword Search: \"ZEBRA\" | \"DISK\" | \"NONE\"");
  // Six terms of ten characters make 103 characters: cut at 99.
  const Strings six = {"AAAAAAAAAA", "BBBBBBBBBB", "CCCCCCCCCC",
                       "DDDDDDDDDD", "EEEEEEEEEE", "FFFFFFFFFF"};
  ASSERT_EQ(KeywordSearch(six, kLogicAnd), 0);
  std::string full = "Keyword Search: \"AAAAAAAAAA\"";
  for (int i = 1; i < 6; ++i) full += " & \"" + six[i] + "\"";
  ASSERT_EQ(full.size(), 103u);
  EXPECT_EQ(std::string(ResultTitle), full.substr(0, 99));
}

TEST_F(KeywordSearchTest, PumpsAtEveryKeywordAndCrossReference) {
  LogDisks();
  ScriptedProgress progress;
  ASSERT_EQ(KeywordSearch({"DISK", "DRIVE"}, kLogicOr, &progress), 0);
  // Keywords DISK DISKETTE DISKS DRIVE DRIVES; their files 3 + 1 + 1 + 2 + 2.
  EXPECT_EQ(progress.pumps, 5 + 9);
  EXPECT_EQ(progress.texts,
            (Strings{"Searching For Keyword: DISK", "Searching For Keyword: DRIVE"}));
  EXPECT_EQ(progress.closes, 1);
}

TEST_F(KeywordSearchTest, EmptyFirstBoxOnlyEmptiesMatch) {
  LogDisks();
  ASSERT_EQ(KeywordSearch({"DISK"}, kLogicOr), 0);
  ASSERT_FALSE(MatchRecords().empty());
  SetResultTitle("before");
  ScriptedProgress progress;
  EXPECT_EQ(KeywordSearch({"", "DISK", "DRIVE"}, kLogicAnd, &progress), -1);
  EXPECT_TRUE(MatchRecords().empty());
  EXPECT_STREQ(ResultTitle, "before");
  EXPECT_EQ(progress.closes, 1);
  EXPECT_EQ(progress.pumps, 0);
  EXPECT_TRUE(progress.texts.empty());
}

TEST_F(KeywordSearchTest, CancelStopsAndTheNextSearchStartsFromAnEmptyMatch) {
  LogDisks();
  for (int at : {1, 2, 6, 14}) {
    ScriptedProgress progress;
    progress.cancelAtPump = at;
    EXPECT_EQ(KeywordSearch({"DISK", "DRIVE"}, kLogicOr, &progress), -1) << at;
    EXPECT_EQ(progress.pumps, at) << "seen at the pump that asked";
    EXPECT_EQ(progress.closes, 1);
    // The partial result stays until the next search.
    EXPECT_LE(MatchRecords().size(), 4u);
  }
  ScriptedProgress progress;
  progress.cancelAtPump = 3;
  ASSERT_EQ(KeywordSearch({"DISK"}, kLogicOr, &progress), -1);
  ASSERT_FALSE(MatchRecords().empty());
  ASSERT_EQ(KeywordSearch({"ZEBRA"}, kLogicAnd), 0);
  EXPECT_EQ(MatchRecords(), (std::vector<MatchRow>{Row("F.TXT", 0)}));
}

TEST_F(KeywordSearchTest, CancelFromAnEarlierRunIsForgotten) {
  LogDisks();
  ScriptedProgress progress;
  progress.cancelled = true;
  EXPECT_EQ(KeywordSearch({"DISK"}, kLogicOr, &progress), 0);
  EXPECT_EQ(MatchRecords().size(), 4u);  // DISK, DISKETTE and DISKS
}

TEST_F(KeywordSearchTest, CrossReferencesToFilesNoLongerCataloguedAddNothing) {
  Configure("C", {"TXT"}, {});
  AddFile("KEPT.TXT", "C:\\", 1);
  AddKeyword("GHOST", 10);
  AddKeyword("PHANTOM", 11);
  AddXref(10, 1);
  AddXref(10, 99);  // file 99 was purged
  AddXref(11, 98);
  AddXref(11, 99);
  ASSERT_EQ(KeywordSearch({"GHOST"}, kLogicOr), 0);
  EXPECT_EQ(MatchRecords(), (std::vector<MatchRow>{{1, 0, "KEPT.TXT", "C:\\"}}));
  ASSERT_EQ(KeywordSearch({"PHANTOM"}, kLogicOr), 0);
  EXPECT_TRUE(MatchRecords().empty());
  ASSERT_EQ(KeywordSearch({"GHOST", "PHANTOM"}, kLogicAnd), 0);
  EXPECT_TRUE(MatchRecords().empty());
  ASSERT_EQ(KeywordSearch({"PHANTOM", "GHOST"}, kLogicOr), 0);
  EXPECT_EQ(MatchRecords(), (std::vector<MatchRow>{{1, 0, "KEPT.TXT", "C:\\"}}));
}

TEST_F(KeywordSearchTest, KeywordsWithoutCrossReferencesAndXrefsOfOtherKeywords) {
  Configure("C", {"TXT"}, {});
  AddFile("ONE.TXT", "C:\\", 1);
  AddFile("TWO.TXT", "C:\\", 2);
  AddKeyword("ALPHA", 5);  // no cross reference: (5, 0) lands on keyword 6
  AddKeyword("ALPHABET", 6);
  AddKeyword("BETA", 7);
  AddXref(6, 2);
  AddXref(7, 1);
  ASSERT_EQ(KeywordSearch({"ALPHA"}, kLogicOr), 0);
  EXPECT_EQ(MatchRecords(), (std::vector<MatchRow>{{2, 0, "TWO.TXT", "C:\\"}}));
  ASSERT_EQ(KeywordSearch({"ALPHA", "BETA"}, kLogicAnd), 0);
  EXPECT_TRUE(MatchRecords().empty());
}

// Many keywords over several index nodes, a run of them deleted with their
// cross references as a purge does; every remaining keyword and every
// group prefix must still find exactly its files.
TEST_F(KeywordSearchTest, WalksAcrossIndexNodesAfterDeletes) {
  Configure("C", {"TXT"}, {});
  constexpr int kFiles = 7;
  for (int f = 1; f <= kFiles; ++f) AddFile("F" + std::to_string(f) + ".TXT", "C:\\", f);
  std::map<std::string, std::set<int32_t>> model;  // keyword -> files
  std::map<std::string, int32_t> numbers;
  char name[16];
  for (int i = 0; i < 400; ++i) {
    std::snprintf(name, sizeof name, "K%03d%c", i / 2, 'A' + i % 2);
    const int32_t keyNo = AddKeyword(name, 1000 + i);
    numbers[name] = keyNo;
    for (int f = 1 + i % 3; f <= kFiles; f += 1 + i % 4) {
      AddXref(keyNo, f);
      model[name].insert(f);
    }
  }
  // Delete keyword runs of different lengths, and for some the cross
  // references too (a purge erases both; a lost keyword may leave xrefs).
  int deleted = 0;
  for (auto it = numbers.begin(); it != numbers.end(); ++deleted) {
    const bool drop = (deleted % 37) < 9 || (deleted % 101) == 50;
    if (!drop) {
      ++it;
      continue;
    }
    catalogue::KeywordTable& k = *services::TheKeywordTable;
    catalogue::SetText(k.Name, it->first);
    ASSERT_EQ(k.Find(), store::kOk);
    ASSERT_EQ(k.Delete(), store::kOk);
    if (deleted % 2 == 0) {
      for (int32_t f : model[it->first]) {
        catalogue::XrefTable& x = *services::TheXrefTable;
        x.KeyNo = it->second;
        x.FileNo = f;
        ASSERT_EQ(x.Find(), store::kOk);
        ASSERT_EQ(x.Delete(), store::kOk);
      }
    }
    model.erase(it->first);
    it = numbers.erase(it);
  }
  auto expected = [&](const std::string& term) {
    std::set<int32_t> files;
    for (const auto& [kw, fs] : model) {
      if (kw.starts_with(term)) files.insert(fs.begin(), fs.end());
    }
    return files;
  };
  auto found = [&] {
    std::set<int32_t> files;
    for (const MatchRow& r : MatchRecords()) {
      EXPECT_TRUE(files.insert(r.FileNo).second) << "listed twice: " << r.FileNo;
    }
    return files;
  };
  Strings terms;
  for (const auto& [kw, fs] : model) terms.push_back(kw);
  for (int g = 0; g < 20; ++g) {
    std::snprintf(name, sizeof name, "K%02d", g);
    terms.push_back(name);  // ten keyword pairs each
    std::snprintf(name, sizeof name, "K%02d9B", g);
    terms.push_back(name);  // the last of a group, or a gap
  }
  for (const std::string& term : terms) {
    ASSERT_EQ(KeywordSearch({term}, kLogicOr), 0);
    EXPECT_EQ(found(), expected(term)) << term;
  }
  // AND over two adjacent groups: a file needs a keyword of each.
  for (int g = 0; g + 1 < 20; g += 3) {
    char a[16], b[16];
    std::snprintf(a, sizeof a, "K%02d", g);
    std::snprintf(b, sizeof b, "K%02d", g + 1);
    std::set<int32_t> both;
    for (int32_t f : expected(a)) {
      if (expected(b).count(f)) both.insert(f);
    }
    ASSERT_EQ(KeywordSearch({a, b}, kLogicAnd), 0);
    EXPECT_EQ(found(), both) << a << " & " << b;
  }
}

}  // namespace
}  // namespace search::testing
