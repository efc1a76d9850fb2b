// The wildcard search: the patterns against the bare 8.3 names, a file
// added once, the title, the pumps every fifth record and cancel.
#include <algorithm>
#include <string>
#include <vector>

#include "SearchFixture.h"
#include "search/SearchState.h"
#include "services/AppState.h"

namespace search::testing {
namespace {

using Strings = std::vector<std::string>;

class WildcardSearchTest : public SearchFixture {
 protected:
  // Names as a disk delivers them, in two folders; nothing is scanned.
  void LogDisks() {
    // The names differ in small ways: TXT as a base name, TX beside TXT, no extension at all, and
    // README.TXT in both folders. The pump and cancel counts below rely on there being nine.
    for (const char* name : {"README.TXT", "A.TXT", "AB.TXT", "README.TX", "TXT.DOC", "READ",
                             "README", "SUB/README.TXT", "SUB/NOTES.TXT"}) {
      Write(name, "x");
    }
    Configure("C", {}, {"TXT", "TX", "DOC", "."});
    Scan();
  }
  Strings Found() { return MatchPaths(); }
};

// An empty found list means a search that succeeds without a match, as each case must return 0.
struct Case {
  Strings patterns;
  Strings found;  // "DIR\NAME", sorted
};

TEST_F(WildcardSearchTest, PatternsAgainstTheBareName) {
  LogDisks();
  // A pattern without an extension finds only names without one, so "*" equals "*." and gives READ
  // and README, while "READ*.*" takes names with and without. Patterns holding a folder find
  // nothing. An empty box ends the list, so "*.TXT" behind it is not searched.
  const Case cases[] = {
      {{"*.TXT"},
       {"C:\\A.TXT", "C:\\AB.TXT", "C:\\README.TXT", "C:\\SUB\\NOTES.TXT", "C:\\SUB\\README.TXT"}},
      {{"READ*"}, {"C:\\READ", "C:\\README"}},
      {{"READ*.*"},
       {"C:\\READ", "C:\\README", "C:\\README.TX", "C:\\README.TXT", "C:\\SUB\\README.TXT"}},
      {{"*"}, {"C:\\READ", "C:\\README"}},
      {{"*."}, {"C:\\READ", "C:\\README"}},
      {{"A?.TXT"}, {"C:\\A.TXT", "C:\\AB.TXT"}},
      {{"README.TXT"}, {"C:\\README.TXT", "C:\\SUB\\README.TXT"}},
      {{"*.TXT", "R*.TXT"},
       {"C:\\A.TXT", "C:\\AB.TXT", "C:\\README.TXT", "C:\\SUB\\NOTES.TXT", "C:\\SUB\\README.TXT"}},
      {{"TXT.DOC", "", "*.TXT"}, {"C:\\TXT.DOC"}},
      {{"C:\\README.TXT"}, {}},
      {{"SUB\\*.TXT"}, {}},
      {{"*.BAK"}, {}},
  };
  // The cases share one catalogue, so each search must also drop the matches of the one before;
  // otherwise "*.BAK" would still show files.
  for (const Case& c : cases) {
    std::string what;
    for (const auto& p : c.patterns) what += "[" + p + "]";
    EXPECT_EQ(WildcardSearch(c.patterns), 0) << what;
    EXPECT_EQ(Found(), c.found) << what;
  }
}

TEST_F(WildcardSearchTest, StarDotStarFindsEveryNameOnce) {
  LogDisks();
  // README.TXT fits the first and third patterns, READ and README the first two; adding them again
  // would push the count above nine.
  ASSERT_EQ(WildcardSearch({"*.*", "*", "README.TXT"}), 0);
  EXPECT_EQ(MatchRecords().size(), Files().size());
  // In FILEINFO's "File Name" order, level 0, numbers and names copied.
  std::vector<MatchRow> expected;
  for (const auto& f : Files()) expected.push_back({f.FileNo, 0, f.FileName, f.Directory});
  EXPECT_EQ(MatchRecords(), expected);
}

TEST_F(WildcardSearchTest, TitleListsThePatternsUpToTheFirstEmptyBox) {
  LogDisks();
  ASSERT_EQ(WildcardSearch({"*.TXT", "R*", "", "*.DOC"}), 0);
  EXPECT_STREQ(ResultTitle, "Wildcard Search: \"*.TXT\", \"R*\"");
  const Strings six(6, "ABCDEFGH.TXT");
  ASSERT_EQ(WildcardSearch(six), 0);
  std::string full = "Wildcard Search: \"ABCDEFGH.TXT\"";
  for (int i = 1; i < 6; ++i) full += ", \"ABCDEFGH.TXT\"";
  // The whole title would be 17 + 14 + 5 * 16 = 111 characters; the last 12 are cut off.
  EXPECT_EQ(std::string(ResultTitle), full.substr(0, 99));
}

TEST_F(WildcardSearchTest, PumpsEveryFifthRecordAndStopsOnCancel) {
  LogDisks();  // nine files
  ScriptedProgress progress;
  ASSERT_EQ(WildcardSearch({"*.*"}, &progress), 0);
  // Of nine records only the fifth is a multiple of five, hence a single pump.
  EXPECT_EQ(progress.pumps, 1);
  EXPECT_EQ(progress.texts, Strings{"Searching For Wildcard Matches"});
  EXPECT_EQ(progress.closes, 1);

  ScriptedProgress cancelling;
  cancelling.cancelAtPump = 1;
  EXPECT_EQ(WildcardSearch({"*.*"}, &cancelling), -1);
  EXPECT_EQ(cancelling.closes, 1);
  EXPECT_EQ(MatchRecords().size(), 5u);  // what the first five records gave
  // A search after a cancelled one starts afresh: the five rows left behind are gone.
  ASSERT_EQ(WildcardSearch({"*.DOC"}), 0);
  EXPECT_EQ(Found(), Strings{"C:\\TXT.DOC"});
}

TEST_F(WildcardSearchTest, EmptyFirstBoxOnlyEmptiesMatch) {
  LogDisks();
  // Fills MATCH first, so that the search below has something to empty.
  ASSERT_EQ(WildcardSearch({"*.*"}), 0);
  SetResultTitle("before");
  ScriptedProgress progress;
  // The empty first box ends the list before "*.*", and the result is -1 although nobody
  // cancelled. The progress is still closed, but no text is shown and the title stays.
  EXPECT_EQ(WildcardSearch({"", "*.*"}, &progress), -1);
  EXPECT_TRUE(MatchRecords().empty());
  EXPECT_STREQ(ResultTitle, "before");
  EXPECT_EQ(progress.closes, 1);
  EXPECT_TRUE(progress.texts.empty());
}

TEST_F(WildcardSearchTest, EmptyCatalogue) {
  ScriptedProgress progress;
  // Having no records is not a failure: the result is 0, unlike the empty first box.
  EXPECT_EQ(WildcardSearch({"*.*"}, &progress), 0);
  EXPECT_TRUE(MatchRecords().empty());
  EXPECT_EQ(progress.pumps, 0);
}

}  // namespace
}  // namespace search::testing
