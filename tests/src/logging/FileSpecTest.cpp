#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "logging/FileSpec.h"

namespace logging {
namespace {

struct MatchCase {
  const char* name;
  const char* pattern;
  bool match;
};

constexpr MatchCase kMatchCases[] = {
    {"README", "*.", true},
    {"README.TXT", "*.*", true},
    {"README.TXT", "*.DOC", false},
    {"README.TXT", "*.TXT", true},
    {"README.TX1", "*.TXT", false},
    {"AB.C", "A?.C", true},
    {"A.C", "A?.C", true},
    {"README.TXT", "README.TXT", true},
    {"README.TX", "README.TXT", false},
    // A "*" covers only one side of the dot.
    {"README.TXT", "*", false},
    {"README", "*", true},
    {"README.TXT", "*.", false},
    {"README", "*.*", true},
    {"README.TXT", "R*.T*", true},
    {"README.TXT", "RE*.TXT", true},
    {"README.TXT", "X*.TXT", false},
    // "?" may run out at the end of the name or before the dot.
    {"A", "A?", true},
    {"A", "A??", true},
    {"ABC.TXT", "A?.TXT", false},
    {"AB", "A?.*", true},
    {"A.TXT", "???.TXT", true},
    {"README.TXT", "README.T?T", true},
    {"README.TXT", "README.?", false},
    // Case matters: callers hand over upper-case names and patterns.
    {"readme.txt", "*.TXT", false},
    // No wildcard means plain equality, dots and all.
    {"README.", "README", false},
};

TEST(MatchFileSpecTest, CasesOfTheScanAndTheWildcardSearch) {
  for (const MatchCase& c : kMatchCases) {
    EXPECT_EQ(MatchFileSpec(c.name, c.pattern), c.match)
        << "name " << c.name << " pattern " << c.pattern;
  }
}

class ClassifyFileTest : public ::testing::Test {
 protected:
  void SetList(SpecList& list, std::initializer_list<const char*> entries) {
    std::memset(list, 0, sizeof list);
    int i = 0;
    for (const char* e : entries)
      std::memcpy(list[i++], e, std::min<size_t>(std::strlen(e), kSpecSize - 1));
  }
  SpecList autoScan_{};
  SpecList noScan_{};
};

TEST_F(ClassifyFileTest, ListsAndTheirOrder) {
  SetList(autoScan_, {"TXT", "DTA", "."});
  SetList(noScan_, {"EXE", "TXT", "ZIP"});
  struct Case {
    const char* name;
    FileClass expected;
  } cases[] = {
      {"README.TXT", FileClass::kAutoScan},  // on both lists: scanned
      {"PROG.EXE", FileClass::kNoScan},      {"PHOTO.JPG", FileClass::kNone},
      {"MAKEFILE", FileClass::kAutoScan},    // "." is the empty extension
      {"FILEINFO.DTA", FileClass::kNoScan},  // the catalogue's own files
      {"XREF.DTA", FileClass::kNoScan},      {"KEYWORD.DTA", FileClass::kNoScan},
      {"CONTROL.DTA", FileClass::kAutoScan}, {"MATCH.DTA", FileClass::kAutoScan},
      {"BACKUP.ZIP", FileClass::kNoScan},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyFile(c.name, autoScan_, noScan_), c.expected) << c.name;
  }
}

TEST_F(ClassifyFileTest, FirstEmptyEntryEndsTheList) {
  SetList(autoScan_, {"TXT"});
  std::strcpy(autoScan_[2], "DOC");  // behind the empty entry 1: never read
  SetList(noScan_, {});
  EXPECT_EQ(ClassifyFile("A.TXT", autoScan_, noScan_), FileClass::kAutoScan);
  EXPECT_EQ(ClassifyFile("A.DOC", autoScan_, noScan_), FileClass::kNone);
}

TEST_F(ClassifyFileTest, OwnIndexFilesOnTheNoScanListOnly) {
  SetList(autoScan_, {});
  SetList(noScan_, {"DTX"});
  EXPECT_EQ(ClassifyFile("FILEINFO.DTX", autoScan_, noScan_), FileClass::kNoScan);
  SetList(noScan_, {});
  EXPECT_EQ(ClassifyFile("FILEINFO.DTX", autoScan_, noScan_), FileClass::kNone);
}

// Each list entry stands for the pattern "*." + entry ("*." for "."), and
// ClassifyFile places a name as MatchFileSpec would against that pattern,
// whether or not the entry holds wildcards, for names of every shape.
TEST_F(ClassifyFileTest, AnEntryPlacesANameAsItsPatternMatchesIt) {
  const char* const names[] = {
      "README.TXT", "README.TX", "README.TXTX", "README",      "A.B.TXT", "A.TXT.B", "README.", "",
      ".TXT",       "T.T",       "MAKEFILE.C",  "MAKEFILE.C1", "X.TXT ",  "X.txt",   "Q.?"};
  const char* const entries[] = {"TXT", "TX", "T",  "C", ".",   "T?T",
                                 "*",   "??", "T*", "?", "A.B", "txt"};
  for (const char* entry : entries) {
    const std::string pattern = std::strcmp(entry, ".") == 0 ? "*." : std::string("*.") + entry;
    SetList(noScan_, {entry});
    for (const char* name : names) {
      const FileClass want =
          MatchFileSpec(name, pattern.c_str()) ? FileClass::kNoScan : FileClass::kNone;
      EXPECT_EQ(ClassifyFile(name, autoScan_, noScan_), want)
          << "name \"" << name << "\" entry \"" << entry << "\"";
    }
  }
  // An entry of four characters fills its place without a NUL; its pattern
  // takes the first three.
  std::memcpy(noScan_[0], "HTML", kSpecSize);
  EXPECT_EQ(ClassifyFile("INDEX.HTML", autoScan_, noScan_), FileClass::kNone);
  EXPECT_EQ(ClassifyFile("INDEX.HTM", autoScan_, noScan_), FileClass::kNoScan);
}

}  // namespace
}  // namespace logging
