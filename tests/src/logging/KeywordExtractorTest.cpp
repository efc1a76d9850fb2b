/*
 * Checks which words of a file end up as keywords, mostly by running whole scans. A scan test
 * writes files to the fixture's drive, calls Configure and then Scan, and reads the keyword and
 * cross-reference rows back. The last test does without a scan and hands single words to
 * AddKeywordForFile, which takes the file number from the shared file record.
 */
#include <cstring>

#include "ScanFixture.h"
#include "logging/KeywordExtractor.h"
#include "logging/ScanCounters.h"
#include "services/AppState.h"

namespace logging::testing {
namespace {

using Strings = std::vector<std::string>;

class KeywordExtractorTest : public ScanFixture {
 protected:
  // Scans one file holding bytes and returns its keywords.
  Strings KeywordsFromContents(const std::string& bytes, int16_t minKeyLength = 4) {
    Write("SAMPLE.TXT", bytes);
    Configure("C", {"TXT"}, {}, minKeyLength);
    Scan();
    // Relies on SAMPLE.TXT being the only file recorded; with no row at all, at(0) throws.
    return KeywordsOf(Files().at(0).FileNo);
  }
};

// With the default minimum of 4, "int", "x_1" and the "O" of "O'BRIEN" drop out. The two long
// words share their first ten letters, so they leave one keyword.
TEST_F(KeywordExtractorTest, WordsOfALine) {
  struct Case {
    const char* what;
    std::string bytes;
    Strings keywords;
  } cases[] = {
      {"short words and numbers", "int count = 1993;\n", {"1993", "COUNT"}},
      {"long words cut to ten", "internationally international\n", {"INTERNATIO"}},
      {"underscores and digits", "FILE_NAME x_1 2024\n", {"2024", "FILE_NAME"}},
      {"apostrophe splits", "O'BRIEN\n", {"BRIEN"}},
      {"no newline at the end", "lastline", {"LASTLINE"}},
      {"a NUL splits a word", std::string("ABCD\0EFGH", 9), {"ABCD", "EFGH"}},
      {"word at position 0 and after punctuation", "WORD,(OTHER)\n", {"OTHER", "WORD"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    // Each row gets its own SetUp and TearDown, inside the pair the framework makes around the
    // test body.
    SetUp();
    EXPECT_EQ(KeywordsFromContents(c.bytes), c.keywords) << c.what;
    TearDown();
  }
}

TEST_F(KeywordExtractorTest, WordAcrossTheLineCutGivesHeadAndTail) {
  // 195 filler bytes, then a word of 8 letters: the cut after byte 198 leaves
  // "ABC" (too short) in the first line and "DEFGH" in the second.
  std::string line(195, ' ');
  line += "ABCDEFGH\n";
  EXPECT_EQ(KeywordsFromContents(line), (Strings{"DEFGH"}));
}

// All four words are shorter than the default of 4, so they appear only if the minimum of 2 takes
// effect.
TEST_F(KeywordExtractorTest, MinimumLengthFromTheSettings) {
  EXPECT_EQ(KeywordsFromContents("an ox is big\n", 2), (Strings{"AN", "BIG", "IS", "OX"}));
}

TEST_F(KeywordExtractorTest, RepeatedWordsAreStoredOnce) {
  Write("ONE.TXT", "repeat repeat\nrepeat\n");
  Write("TWO.TXT", "repeat\n");
  Configure("C", {"TXT"}, {});
  Scan();
  EXPECT_EQ(Keywords().size(), 1u);
  EXPECT_EQ(Xrefs().size(), 2u);
  EXPECT_EQ(Counters.KeywordsAdded, 1);
  EXPECT_EQ(Counters.XrefsAdded, 2);
}

TEST_F(KeywordExtractorTest, AccentedWordsMeetInCodePage1252) {
  // "Größe" in UTF-8 and "GRöSSE"-style cp437 bytes: both become cp1252 and
  // upper case. 0x94 is o-diaeresis in cp437.
  Write("UTF8.TXT",
        "Gr\xc3\xb6\xc3\x9f"
        "e caf\xc3\xa9\n");
  // The literal is split because "e" is a hex digit and would otherwise be read as part of the
  // escape before it.
  Write("OEM.TXT",
        "gr\x94\xe1"
        "e\n");
  Configure("C", {"TXT"}, {});
  catalogue::ControlTable& c = *services::TheControlTable;
  // The accented letters are listed as cp1252 capitals, the form words have once converted and
  // upper-cased.
  std::strcpy(c.KeywordChars, "ABCDEFGHIJKLMNOPQRSTUVWXYZ\xd6\xdf\xc9");
  ASSERT_EQ(c.Update(), store::kOk);
  Scan();
  std::map<std::string, int32_t> keywords = Keywords();
  EXPECT_TRUE(
      keywords.count("GR\xd6\xdf"
                     "E"))
      << "the German word in cp1252 upper case";
  EXPECT_TRUE(keywords.count("CAF\xc9"));
  EXPECT_EQ(Xrefs().size(), 3u);  // GRÖßE twice (one per file), CAFÉ once
}

TEST_F(KeywordExtractorTest, UserKeywordsGoThroughTheSameRule) {
  Configure("C", {"TXT"}, {});
  catalogue::FileInfoTable& files = *services::TheFileInfoTable;
  files.Clear();
  // No row is added for 42: the number only has to stand in the record when AddKeywordForFile
  // runs.
  files.FileNo = 42;
  struct Case {
    const char* text;
    bool added;
  } cases[] = {{"X-RAY", false}, {"", false}, {"LONGKEYWORDS", true}, {"ABC", false}};
  for (const Case& c : cases) {
    const int32_t before = Counters.KeywordsAdded;
    AddKeywordForFile(c.text);
    EXPECT_EQ(Counters.KeywordsAdded - before, c.added ? 1 : 0) << c.text;
  }
  EXPECT_EQ(KeywordsOf(42), (Strings{"LONGKEYWOR"}));
}

}  // namespace
}  // namespace logging::testing
