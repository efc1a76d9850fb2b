// The MATCH files the keyword search writes are those of its plain
// algorithm, byte for byte: a straightforward reading of the steps (MATCH
// looked up with Find at every cross reference, every Update made, the AND
// sweep a walk of MATCH with Next) runs beside the program's search on the
// same catalogue, and both files are compared after each query.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "SearchFixture.h"
#include "catalogue/TextField.h"
#include "search/KeywordSearch.h"
#include "search/MatchReset.h"
#include "search/SearchState.h"
#include "services/AppState.h"

namespace search::testing {
namespace {

using catalogue::SetText;
using catalogue::TextOf;
using services::TheFileInfoTable;
using services::TheKeywordTable;
using services::TheMatchTable;
using services::TheXrefTable;

// The steps as written, nothing kept beside the tables. Stops as a cancel
// does at the pump numbered cancelAt (1 for the first), if any.
void PlainKeywordSearch(int cancelAt = -1) {
  int pumps = 0;
  auto cancelled = [&] { return ++pumps == cancelAt; };
  ASSERT_TRUE(EmptyMatchTable());
  const bool andLogic = SearchLogic == kLogicAnd;
  int used = kTermCount;
  for (int i = 0; i < kTermCount; ++i) {
    const std::string_view t = TermAt(i);
    if (t.empty()) {
      if (i == 0) return;
      used = i;
      break;
    }
    SetText(TheKeywordTable->Name, t);
    if (TheKeywordTable->FindAtOrAfter() != store::kOk) continue;
    while (TextOf(TheKeywordTable->Name).starts_with(t)) {
      if (cancelled()) return;
      const int32_t keyNo = TheKeywordTable->KeyNo;
      TheXrefTable->KeyNo = keyNo;
      TheXrefTable->FileNo = 0;
      if (TheXrefTable->FindAtOrAfter() == store::kOk) {
        while (TheXrefTable->KeyNo == keyNo) {
          if (cancelled()) return;
          catalogue::MatchTable& m = *TheMatchTable;
          m.FileNo = TheXrefTable->FileNo;
          if (m.Find() != store::kOk) {
            if (!andLogic || i == 0) {
              (void)TheFileInfoTable->SelectIndex("File No");
              TheFileInfoTable->FileNo = TheXrefTable->FileNo;
              if (TheFileInfoTable->Find() == store::kOk) {
                m.MatchLevel = 0;
                SetText(m.FileName, TextOf(TheFileInfoTable->FileName));
                SetText(m.Directory, TextOf(TheFileInfoTable->Directory));
                (void)m.Add();
              }
              (void)TheFileInfoTable->SelectIndexNo(0);
            }
          } else if (andLogic) {
            if (m.MatchLevel == i - 1 || m.MatchLevel == i) {
              m.MatchLevel = static_cast<int16_t>(i);
              (void)m.Update();
            } else {
              (void)m.Delete();
            }
          }
          if (TheXrefTable->Next() != store::kOk) break;
        }
      }
      if (TheKeywordTable->Next() != store::kOk) break;
    }
  }
  if (andLogic) {
    TheMatchTable->Rewind();
    while (TheMatchTable->Next() == store::kOk) {
      if (TheMatchTable->MatchLevel != used - 1) (void)TheMatchTable->Delete();
    }
  }
}

std::string Slurp(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class MatchFilesTest : public SearchFixture {
 protected:
  // Closes MATCH (writing back its cached nodes), reads both files and opens
  // the table again.
  std::pair<std::string, std::string> MatchFiles() {
    TheMatchTable.reset();
    auto bytes = std::make_pair(Slurp("MATCH.DTA"), Slurp("MATCH.DTX"));
    TheMatchTable = std::make_unique<catalogue::MatchTable>(store::kStayOpen);
    return bytes;
  }
};

TEST_F(MatchFilesTest, KeywordSearchWritesWhatThePlainStepsWrite) {
  // 150 files whose words share prefixes in many overlapping ways, so that
  // MATCH spans many index nodes and AND both raises and drops files.
  const char* words[] = {"alpha", "alpine", "alps",   "beta",  "better", "bet",
                         "gamma", "game",   "gambit", "delta", "deltas", "omega"};
  for (int f = 0; f < 150; ++f) {
    std::string text;
    for (int w = 0; w < 12; ++w) {
      if ((f * 7 + w * 3) % (2 + w % 5) == 0) text += std::string(words[w]) + " ";
    }
    text += "file" + std::to_string(f % 13);
    char name[32];
    std::snprintf(name, sizeof name, "D%d/F%03d.TXT", f % 4, f);
    Write(name, text + "\n");
  }
  Configure("C", {"TXT"}, {});
  Scan();
  struct Query {
    std::vector<std::string> terms;
    int16_t logic;
  };
  const Query queries[] = {
      {{"AL"}, kLogicOr},
      {{"AL", "BET"}, kLogicOr},
      {{"AL", "BET"}, kLogicAnd},
      {{"ALP", "ALP"}, kLogicAnd},
      {{"GAM", "DELTA", "B"}, kLogicAnd},
      {{"FILE1", "A", "G"}, kLogicAnd},
      {{"A", "B", "G", "D", "O", "F"}, kLogicAnd},
      {{"A", "B", "G", "D", "O", "F"}, kLogicOr},
      {{"OMEGA", "NONE"}, kLogicAnd},
      {{"FILE", "", "ALPHA"}, kLogicAnd},
  };
  for (const Query& q : queries) {
    std::string what;
    for (const auto& t : q.terms) what += t + (q.logic == kLogicAnd ? " & " : " | ");
    SetTerms(q.terms, q.logic);
    PlainKeywordSearch();
    const auto plain = MatchFiles();
    const size_t plainRows = MatchRecords().size();
    ScriptedProgress progress;
    ASSERT_EQ(RunKeywordSearch(progress), 0) << what;
    EXPECT_EQ(MatchRecords().size(), plainRows) << what;
    const auto program = MatchFiles();
    EXPECT_TRUE(plain.first == program.first) << "MATCH.DTA differs: " << what;
    EXPECT_TRUE(plain.second == program.second) << "MATCH.DTX differs: " << what;
  }
  // A cancelled search leaves what the steps had written up to that pump.
  SetTerms({"A", "B", "G", "D"}, kLogicAnd);
  ScriptedProgress whole;
  ASSERT_EQ(RunKeywordSearch(whole), 0);
  ASSERT_GT(whole.pumps, 100);
  for (int at : {5, whole.pumps / 3, whole.pumps / 2, whole.pumps - 1}) {
    PlainKeywordSearch(at);
    const auto plain = MatchFiles();
    ScriptedProgress progress;
    progress.cancelAtPump = at;
    ASSERT_EQ(RunKeywordSearch(progress), -1) << at;
    const auto program = MatchFiles();
    EXPECT_TRUE(plain.first == program.first) << "MATCH.DTA differs, cancel at " << at;
    EXPECT_TRUE(plain.second == program.second) << "MATCH.DTX differs, cancel at " << at;
  }
}

}  // namespace
}  // namespace search::testing
