/*
 * Checks the mapping from a folder's host names to unique 8.3 names. The validity rule is tested
 * first by table and then used to judge generated aliases. AssignShortNames works on the whole
 * list at once, because one name's alias depends on the others, and returns its results in input
 * order; Assign turns them into a map so that tests can look names up. Random folders are finally
 * compared with the results of AssignShortNamesPlain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dos/ShortNames.h"

namespace dos {
namespace {

// Looking up a name that was not passed in adds an empty string to the map, which is also what a
// hidden name gets, so keys in the tests must match exactly.
std::map<std::string, std::string> Assign(const std::vector<std::string>& names) {
  std::vector<std::string> shorts = AssignShortNames(names);
  std::map<std::string, std::string> byHost;
  for (size_t i = 0; i < names.size(); ++i) byHost[names[i]] = shorts[i];
  return byHost;
}

TEST(IsValidShortName, Table) {
  struct Case {
    const char* name;
    bool valid;
  };
  // The rows sit on the limits: 8 characters and 3 pass, 9 or 4 fail. A dot needs text on both
  // sides, and lower case is refused here even though AssignShortNames accepts such names by
  // raising them.
  const Case cases[] = {
      {"README.TXT", true}, {"A", true},          {"ABCDEFGH.IJK", true}, {"A~1.B", true},
      {"$$TMP.{}", true},   {"ABCDEFGHI", false}, {"A.BCDE", false},      {"A.", false},
      {".A", false},        {"", false},          {"A.B.C", false},       {"readme.txt", false},
      {"MY FILE", false},   {"A+B", false},       {"A,B", false},         {"\xC9T\xC9", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidShortName(c.name), c.valid) << c.name;
}

TEST(AssignShortNames, ValidNamesKeepTheirUpperCaseForm) {
  auto names = Assign({"readme.txt", "MAKEFILE", "Notes.Doc", "a_b-c.h"});
  EXPECT_EQ(names["readme.txt"], "README.TXT");
  EXPECT_EQ(names["MAKEFILE"], "MAKEFILE");
  EXPECT_EQ(names["Notes.Doc"], "NOTES.DOC");
  EXPECT_EQ(names["a_b-c.h"], "A_B-C.H");
}

TEST(AssignShortNames, LongAndOddNamesGetAliases) {
  struct Case {
    const char* host;
    const char* prefix;  // alias before the number
    const char* ext;     // alias after the number
  };
  // The stem is cut to six characters before the number, and the extension is what follows the
  // last dot, cut to three. A character that is not allowed becomes an underscore, and the two
  // bytes of the accented letter become a single one. A trailing dot forces an alias without an
  // extension.
  const Case cases[] = {
      {"report for 1993.txt", "REPORT~", ".TXT"},
      {"archive.tar.gz", "ARCHIV~", ".GZ"},
      {"index.html", "INDEX~", ".HTM"},
      {"a+b.c", "A_B~", ".C"},
      {"caf\xC3\xA9.txt", "CAF_~", ".TXT"},
      {"README.", "README~", ""},
      {"x.", "X~", ""},
  };
  for (const Case& c : cases) {
    std::string alias = Assign({c.host})[c.host];
    EXPECT_TRUE(IsValidShortName(alias)) << c.host << " -> " << alias;
    EXPECT_EQ(alias.rfind(c.prefix, 0), 0u) << c.host << " -> " << alias;
    // The number itself is left open. For an alias such as REPORT~1.TXT the tail is ~1.TXT, and
    // the text from its dot on is compared with the extension.
    std::string tail = alias.substr(alias.find('~'));
    size_t dot = tail.find('.');
    EXPECT_EQ(dot == std::string::npos ? "" : tail.substr(dot), c.ext) << c.host << " -> " << alias;
  }
}

TEST(AssignShortNames, IndependentOfListingOrder) {
  std::vector<std::string> names = {"report one.txt", "report two.txt", "report three.txt",
                                    "Report.txt",     "REPORT.TXT",     "report.txt",
                                    "longfilename.c", "longfilename.h", "LongFileName.c"};
  std::map<std::string, std::string> first = Assign(names);
  // next_permutation visits every order only when it starts from the sorted one. Permuting the
  // first five names gives 120 orders, and the reversal afterwards moves the other four as well.
  std::sort(names.begin(), names.end());
  do {
    ASSERT_EQ(Assign(names), first);
  } while (std::next_permutation(names.begin(), names.begin() + 5));
  std::reverse(names.begin(), names.end());
  EXPECT_EQ(Assign(names), first);
}

TEST(AssignShortNames, NamesAreUniqueAndAliasesNeverTakeARealName) {
  // Aliases of the long names would start at ~1 or so; real files already
  // hold some of those numbers and must keep them.
  std::vector<std::string> names;
  // These nine real files take every one-digit number of the stem REPORT with .TXT, so the thirty
  // long names must find aliases elsewhere.
  for (int i = 1; i <= 9; ++i) names.push_back("REPORT~" + std::to_string(i) + ".TXT");
  for (int i = 0; i < 30; ++i) names.push_back("report number " + std::to_string(i) + ".txt");
  std::vector<std::string> shorts = AssignShortNames(names);
  std::set<std::string> seen;
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_TRUE(IsValidShortName(shorts[i])) << names[i] << " -> " << shorts[i];
    EXPECT_TRUE(seen.insert(shorts[i]).second) << "duplicate " << shorts[i];
    // The real files were added first, so indexes below 9 are theirs.
    if (i < 9) {
      EXPECT_EQ(shorts[i], names[i]);
    }
  }
}

TEST(AssignShortNames, ClashingCaseExactSpellingWins) {
  auto names = Assign({"readme.txt", "README.TXT", "ReadMe.txt"});
  EXPECT_EQ(names["README.TXT"], "README.TXT");
  EXPECT_NE(names["readme.txt"], "README.TXT");
  EXPECT_NE(names["ReadMe.txt"], "README.TXT");
  EXPECT_NE(names["readme.txt"], names["ReadMe.txt"]);
  // Without an exact spelling the first in byte order keeps the name.
  auto two = Assign({"readme.txt", "ReadMe.txt"});
  // Byte order puts upper case first: 'R' is 0x52 and 'r' is 0x72.
  EXPECT_EQ(two["ReadMe.txt"], "README.TXT");
  EXPECT_EQ(two["readme.txt"].rfind("README~", 0), 0u);
}

// The names of folders of many kinds, every one as the plain steps give
// them: long names sharing stems (aliases climbing past ~9 into two and
// three digits, the stem giving way), names that are 8.3 already in
// several spellings, real files holding alias-like names, odd bytes and
// hidden names.
TEST(AssignShortNames, SameAsThePlainSteps) {
  // The fixed seed makes the same folders on every run, so a failing folder number can be
  // reproduced.
  uint32_t state = 12345;
  auto next = [&state](uint32_t n) {
    state = state * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short cycles, so they are shifted out before
    // the remainder is taken. n must not be zero.
    return (state >> 8) % n;
  };
  const char* const kStems[] = {"report",      "Report",       "REPORT",       "a", "index", "x+y",
                                "caf\xC3\xA9", "longfilename", "LongFileName", "_", "",      ".",
                                "read me"};
  const char* const kExts[] = {"", ".txt", ".TXT", ".html", ".c", ".tar.gz", ".", ".Doc"};
  for (int folder = 0; folder < 60; ++folder) {
    std::set<std::string> unique;
    // Every third folder may hold up to 1500 names, with numbers up to 399, which pushes aliases
    // into more digits. The others stay at 60 names or fewer.
    const uint32_t count = 1 + next(folder % 3 == 0 ? 1500 : 60);
    while (unique.size() < count) {
      std::string name = kStems[next(std::size(kStems))];
      if (next(3) == 0) name += std::to_string(next(folder % 3 == 0 ? 400 : 12));
      if (next(5) == 0) name += " copy";
      name += kExts[next(std::size(kExts))];
      if (next(20) == 0) name = "REPORT~" + std::to_string(1 + next(30)) + ".TXT";
      // An empty stem with an empty extension can give an empty name, which is skipped. Duplicates
      // do not grow the set, so the loop runs until enough distinct names exist.
      if (!name.empty()) unique.insert(name);
    }
    std::vector<std::string> names(unique.begin(), unique.end());
    std::reverse(names.begin(), names.end());  // not in byte order
    ASSERT_EQ(AssignShortNames(names), AssignShortNamesPlain(names)) << "folder " << folder;
  }
}

TEST(AssignShortNames, HiddenNamesGetNone) {
  // A hidden name still takes its place in the returned list, as an empty string, so the results
  // stay in step with the input.
  auto names = Assign({".profile", ".git", "visible"});
  EXPECT_EQ(names[".profile"], "");
  EXPECT_EQ(names[".git"], "");
  EXPECT_EQ(names["visible"], "VISIBLE");
}

}  // namespace
}  // namespace dos
