// ferrowdb as users run it: the built binary in a real process, on
// catalogues in temporary folders.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ToolProcess.h"
#include "catalogue/FileInfoTable.h"
#include "catalogue/TextField.h"
#include "support/TempFolder.h"

namespace ferrowdb {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Gives each test a fresh, empty catalogue folder and the means to run the tool on it, read its
// files raw and damage them at chosen offsets. The folder goes with the fixture, so no test sees
// another's files.
class FerrowdbTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<testsupport::TempFolder>("ferrowdb-test");
    dir_ = folder_->path();
  }

  // Puts -C and the folder ahead of the caller's words, so a test names just the command and its
  // options. Tests that need another folder, or none, call RunTool themselves.
  ToolRun Tool(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {"-C", dir_});
    return RunTool(args, input);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Reads the file past the store, so a test sees what is really on the disk. A file that cannot
  // be opened gives an empty string.
  std::string Bytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Opening for both reading and writing keeps the present content; writing alone would empty the
  // file first. The bytes replace what stands at offset, and the length stays the same as long as
  // they end inside the file.
  void Patch(const std::string& name, long offset, const std::string& bytes) {
    std::fstream f(Path(name), std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(offset);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // The order is whatever the directory gives, so sort the names before comparing them with a
  // list; the tests here just ask whether there are any.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    return names;
  }

  std::unique_ptr<testsupport::TempFolder> folder_;
  std::string dir_;
};

// Reads one JSON value per line. Json::parse throws on a line that is not JSON, an empty one
// included, which fails the test that asked.
std::vector<Json> Lines(const std::string& text) {
  std::vector<Json> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  return lines;
}

// Ends the last line with a newline too, as the tool's line-by-line input has it.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// Two files of the same name in different folders, so the folder decides their order in the "File
// Name" index. The one with the higher FileNo comes first, which makes the load order differ from
// the order of both indexes. Size -1 and Date 65535 sit at the edge of their number ranges, and
// the second line leaves most fields out.
const std::string kFileInfoLines = Join({
    R"({"FileName":"README.TXT","Directory":"C:\\DOCS","Description":"Café – 5 €","Keywords":["ÄPFEL","BETA"],"Size":-1,"Time":47104,"Date":65535,"FileNo":2})",
    R"({"FileName":"README.TXT","Directory":"C:\\","FileNo":1})",
});

// Loads each table from JSON lines, dumps it again and compares field by field. The records are
// given out of key order on purpose where there are several, so the dump also proves its sorting.
// Afterwards it looks at the lists of fixed length and at the bytes of the stored texts.
TEST_F(FerrowdbTest, LoadThenDumpRoundTripsEveryTable) {
  struct Case {
    const char* table;
    std::string lines;
    std::vector<int> dumpOrder;  // input line of each dumped record, index 0 order
  };
  const Case kCases[] = {
      {"FILEINFO", kFileInfoLines, {1, 0}},
      {"keyword", Join({R"({"Name":"ÉTÉ","KeyNo":7})", R"({"Name":"ABC","KeyNo":-3})"}), {1, 0}},
      {"Xref",
       Join(
           {R"({"FileNo":2,"KeyNo":7})", R"({"FileNo":9,"KeyNo":3})", R"({"FileNo":1,"KeyNo":7})"}),
       {1, 2, 0}},
      {"MATCH",
       Join({R"({"FileNo":5,"MatchLevel":2,"FileName":"B.TXT","Directory":"D:\\"})",
             R"({"FileNo":-4,"MatchLevel":0,"FileName":"A.TXT","Directory":"C:\\"})"}),
       {1, 0}},
      {"CONTROL",
       Join(
           {R"({"Key":0,"Tag":101,"Drives":"CD","AutoScanSpecs":["TXT","DOC"],"NoScanSpecs":["EXE"],"MinKeyLength":4,"NextFileNo":10,"NextKeyNo":20,"Launcher":"NOTEPAD.EXE","KeywordChars":"ABCÄ"})"}),
       {0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.table);
    const ToolRun load = Tool({"load", c.table}, c.lines);
    ASSERT_EQ(load.status, 0) << load.err;
    const ToolRun dump = Tool({"dump", c.table});
    ASSERT_EQ(dump.status, 0) << dump.err;
    const std::vector<Json> input = Lines(c.lines);
    const std::vector<Json> output = Lines(dump.out);
    // Must hold before the loop, which uses i to look into dumpOrder.
    ASSERT_EQ(output.size(), c.dumpOrder.size()) << dump.out;
    for (size_t i = 0; i < output.size(); ++i) {
      // A copy, since the record number is taken out below before the given fields are compared.
      Json fields = output[i];
      EXPECT_EQ(fields["_rec"], c.dumpOrder[i]) << "records are numbered in load order";
      fields.erase("_rec");
      // Every member given comes back as given; the others come back zero or empty.
      for (const auto& [name, value] : input[c.dumpOrder[i]].items()) {
        // A list shorter than the stored one is padded with empty strings: the two Keywords of the
        // first file are compared as those two and four times "".
        Json expected = value;
        if (value.is_array()) {
          while (expected.size() < fields[name].size()) expected.push_back("");
        }
        EXPECT_EQ(fields[name], expected) << name;
      }
    }
  }
  // Fixed-length lists are shown whole and refused when longer.
  EXPECT_EQ(Lines(Tool({"dump", "FILEINFO"}).out)[0]["Keywords"].size(), 6u);
  // The CONTROL case above gave two scan specs and one excluded spec; the dump still shows all 36
  // places of both lists.
  const Json settings = Lines(Tool({"dump", "CONTROL"}).out)[0];
  EXPECT_EQ(settings["AutoScanSpecs"].size(), 36u);
  EXPECT_EQ(settings["NoScanSpecs"].size(), 36u);
  // One keyword more than a record holds. The line is refused as a whole, not cut to six, and a
  // refused line makes the exit status 1.
  const ToolRun seven =
      Tool({"load", "FILEINFO"},
           R"({"FileName":"X","FileNo":8,"Keywords":["1","2","3","4","5","6","7"]})");
  EXPECT_EQ(seven.status, 1);
  EXPECT_NE(seven.err.find("line 1: refused: Keywords must be an array of at most 6 strings"),
            std::string::npos)
      << seven.err;

  // Texts are stored in code page 1252.
  const std::string data = Bytes("FILEINFO.DTA");
  // In UTF-8 the é would take two bytes and the dash and the euro sign three each; here each of
  // them is the single byte of the code page.
  EXPECT_NE(data.find("Caf\xE9 \x96 5 \x80"), std::string::npos);
  EXPECT_NE(data.find("\xC4PFEL"), std::string::npos);
  EXPECT_NE(Bytes("KEYWORD.DTA").find("\xC9T\xC9"), std::string::npos);
}

// What dump writes must be fit for load just as it is. With --physical the records come in the
// order of their slots, so loading them into an empty folder fills the slots in the same order,
// and the new data file equals the old one byte for byte.
TEST_F(FerrowdbTest, DumpOutputLoadsIntoAnotherFolder) {
  ASSERT_EQ(Tool({"load", "FILEINFO"}, kFileInfoLines).status, 0);
  const ToolRun dump = Tool({"dump", "FILEINFO", "--physical"});
  ASSERT_EQ(dump.status, 0);
  const testsupport::TempFolder copyFolder("ferrowdb-copy");
  const std::string copy = copyFolder.path();
  const ToolRun load = RunTool({"-C", copy, "load", "FILEINFO"}, dump.out);
  EXPECT_EQ(load.status, 0) << load.err;
  // Compares the copy through the tool as well as byte by byte below, so a failure shows whether
  // the records or just their storage differ.
  EXPECT_EQ(RunTool({"-C", copy, "dump", "FILEINFO", "--physical"}).out, dump.out);
  std::ifstream in(copy + "/FILEINFO.DTA", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), Bytes("FILEINFO.DTA"));
}

// An index may be named in any case or given by its number, and without a choice index 0 is used.
// Both indexes give 1, 2 for these two files, while --physical gives the load order 2, 1.
TEST_F(FerrowdbTest, DumpOrders) {
  ASSERT_EQ(Tool({"load", "fileinfo"}, kFileInfoLines).status, 0);
  struct Case {
    std::vector<std::string> args;
    std::vector<int> fileNos;
  };
  const Case kCases[] = {
      {{"dump", "FILEINFO"}, {1, 2}},
      {{"dump", "FILEINFO", "--index", "File No"}, {1, 2}},
      {{"dump", "FILEINFO", "--index", "file name"}, {1, 2}},
      {{"dump", "FILEINFO", "--index", "1"}, {1, 2}},
      {{"dump", "FILEINFO", "--physical"}, {2, 1}},
  };
  for (const Case& c : kCases) {
    const ToolRun run = Tool(c.args);
    ASSERT_EQ(run.status, 0) << c.args.back() << run.err;
    std::vector<int> fileNos;
    for (const Json& j : Lines(run.out)) fileNos.push_back(j["FileNo"]);
    EXPECT_EQ(fileNos, c.fileNos) << c.args.back();
  }
  // Size is a field of the table but no index; the message lists the names that would have been
  // accepted.
  const ToolRun bad = Tool({"dump", "FILEINFO", "--index", "Size"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("\"File Name\", \"File No\""), std::string::npos) << bad.err;
}

// Loaded file and keyword numbers must never be handed out again by the
// program: the settings' counters move past them (and never back).
TEST_F(FerrowdbTest, LoadRaisesTheSettingsCountersPastLoadedNumbers) {
  // The settings must be there first, because load raises the counters of an existing record and
  // makes none of its own.
  ASSERT_EQ(Tool({"load", "CONTROL"}, R"({"Key":0,"NextFileNo":5,"NextKeyNo":50})"
                                      "\n")
                .status,
            0);
  // The cases build on each other in one folder. Files 41 and 7 move NextFileNo from 5 to 42, one
  // past the highest although the lower number comes last. Keyword 3 leaves NextKeyNo at 50, and
  // keyword 77 then moves it to 78.
  struct Case {
    const char* table;
    std::string lines;
    const char* field;
    int expected;
  } cases[] = {
      {"FILEINFO",
       Join({R"({"FileName":"A.TXT","Directory":"C:\\","FileNo":41})",
             R"({"FileName":"B.TXT","Directory":"C:\\","FileNo":7})"}),
       "NextFileNo", 42},
      {"KEYWORD", Join({R"({"Name":"LOW","KeyNo":3})"}), "NextKeyNo", 50},
      {"KEYWORD", Join({R"({"Name":"HIGH","KeyNo":77})"}), "NextKeyNo", 78},
  };
  for (const Case& c : cases) {
    const ToolRun run = Tool({"load", c.table}, c.lines);
    EXPECT_EQ(run.status, 0) << run.err;
    // at(0) throws when the dump is empty, so a lost settings record fails the test instead of
    // reading past the end.
    const Json settings = Lines(Tool({"dump", "CONTROL"}).out).at(0);
    EXPECT_EQ(settings[c.field], c.expected) << c.table << " " << c.lines;
  }
  // The loads and the counter updates together must leave data files and indexes that agree.
  EXPECT_EQ(Tool({"check"}).status, 0);
}

TEST_F(FerrowdbTest, LoadWithoutSettingsCreatesNone) {
  EXPECT_EQ(Tool({"load", "KEYWORD"}, R"({"Name":"ALONE","KeyNo":9})"
                                      "\n")
                .status,
            0);
  EXPECT_FALSE(fs::exists(Path("CONTROL.DTA")));
}

// A record that cannot be stored is refused by itself: the lines after it are still loaded, and
// the exit status is 1. That differs from input that is not JSON at all, which stops the whole
// load with status 2.
TEST_F(FerrowdbTest, RefusedLinesAreReportedAndTheRestLoaded) {
  const std::string input = Join({
      R"({"Name":"FIRST","KeyNo":1})",
      R"({"Name":"FIRST","KeyNo":2})",
      "",
      R"({"Name":"ELEVENCHARS","KeyNo":3})",
      R"({"Name":"中","KeyNo":4})",
      R"({"Name":"OK","KeyNo":"5"})",
      R"({"Name":"BIG","KeyNo":4294967296})",
      R"({"Nmae":"TYPO"})",
      R"({"Name":"TENCHARSOK","KeyNo":9})",
  });
  const ToolRun run = Tool({"load", "KEYWORD"}, input);
  EXPECT_EQ(run.status, 1);
  for (const char* expected :
       {"line 2: refused: duplicate key", "line 4: refused: Name is longer", "line 5: refused",
        "line 6: refused: KeyNo must be an integer", "line 7: refused: KeyNo must lie between",
        "line 8: refused: unknown field"}) {
    EXPECT_NE(run.err.find(expected), std::string::npos) << expected << "\n" << run.err;
  }
  EXPECT_EQ(run.err.find("line 1:"), std::string::npos);
  EXPECT_EQ(run.err.find("line 9:"), std::string::npos);

  const ToolRun dump = Tool({"dump", "KEYWORD"});
  std::vector<std::string> names;
  for (const Json& j : Lines(dump.out)) names.push_back(j["Name"]);
  // The repeated FIRST with KeyNo 2 must leave no trace, neither as a second record nor in place
  // of the first.
  EXPECT_EQ(names, (std::vector<std::string>{"FIRST", "TENCHARSOK"}));
  EXPECT_EQ(Tool({"check"}).status, 0) << "a refused line leaves the indexes sound";
}

// Errors that stop a command give status 2 and a single line on standard error that starts with
// the tool's name. All cases run in the same folder, so the check for files at the end covers
// every one of them.
TEST_F(FerrowdbTest, ErrorsExitWithStatusTwo) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    const char* message;
  };
  // The bad JSON case has a good first line: it must not be stored either, which the empty folder
  // proves at the end. An array is valid JSON but no record, and gets the same message.
  const Case kCases[] = {
      {"unknown table in dump", {"dump", "FILES"}, "", "unknown table FILES"},
      {"unknown table in load", {"load", "nope"}, "{}\n", "unknown table nope"},
      {"bad JSON",
       {"load", "FILEINFO"},
       "{\"FileNo\":1}\n{\"FileNo\":\n",
       "line 2: not valid JSON"},
      {"not an object", {"load", "XREF"}, "[1,2]\n", "line 1: not valid JSON"},
      {"unknown command", {"drop", "XREF"}, "", "unknown command drop"},
      {"table missing", {"dump", "MATCH"}, "", "MATCH.DTA does not exist"},
      {"dump without table", {"dump"}, "", "dump needs a table name"},
  };
  for (const Case& c : kCases) {
    const ToolRun run = Tool(c.args, c.input);
    EXPECT_EQ(run.status, 2) << c.name;
    // rfind with position 0 tries the start of the text alone, so 0 means that the message begins
    // with the prefix.
    EXPECT_EQ(run.err.rfind("ferrowdb: ", 0), 0u) << c.name << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
  }
  // Nothing was written: bad JSON is found before any table is opened.
  EXPECT_TRUE(Files().empty());

  // Calls RunTool directly because Tool would put the existing folder first.
  const ToolRun noFolder = RunTool({"-C", dir_ + "/absent", "summary"});
  EXPECT_EQ(noFolder.status, 2);
  EXPECT_NE(noFolder.err.find("cannot enter folder"), std::string::npos) << noFolder.err;
}

// Asked for, the usage is a result: it goes to standard output with status 0. The test below has
// it unasked, on standard error with status 2.
TEST_F(FerrowdbTest, HelpPrintsTheUsage) {
  const ToolRun run = RunTool({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("usage: ferrowdb", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("CONTROL, FILEINFO, KEYWORD, XREF or MATCH"), std::string::npos);
  EXPECT_EQ(run.err, "");
}

// Without a command the tool says so and shows the usage on standard error,
// in a folder it leaves untouched.
TEST_F(FerrowdbTest, NoCommandShowsTheUsageOnStandardError) {
  // --physical alone is an option without a command, so it ends the same way as no words at all.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"--physical"}}) {
    const ToolRun run = Tool(args);
    EXPECT_EQ(run.status, 2) << testing::PrintToString(args);
    EXPECT_EQ(run.out, "") << testing::PrintToString(args);
    EXPECT_EQ(run.err.rfind("ferrowdb: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("\nusage: ferrowdb"), std::string::npos) << run.err;
  }
  EXPECT_TRUE(Files().empty());
}

// An empty folder is a valid catalogue for summary and check, which answer 0, while dump needs its
// table's data file and answers 2. Opening a table the usual way could create its files, which the
// last check rules out here.
TEST_F(FerrowdbTest, ReadingCommandsCreateNoFiles) {
  for (const char* command : {"summary", "check"}) {
    const ToolRun run = Tool({command});
    EXPECT_EQ(run.status, 0) << command << run.err;
  }
  EXPECT_EQ(Tool({"dump", "CONTROL"}).status, 2);
  EXPECT_TRUE(Files().empty());
}

TEST_F(FerrowdbTest, SummaryCountsRecordsFreeSlotsAndDepth) {
  // 100 cross references overflow one leaf of 8-byte keys (84 entries).
  std::string xrefs;
  // Every entry has the same KeyNo and a different FileNo, so all 100 keys are distinct and none
  // is refused as a duplicate.
  for (int i = 0; i < 100; ++i) xrefs += "{\"FileNo\":" + std::to_string(i) + ",\"KeyNo\":1}\n";
  ASSERT_EQ(Tool({"load", "XREF"}, xrefs).status, 0);
  ASSERT_EQ(Tool({"load", "FILEINFO"}, kFileInfoLines).status, 0);
  {
    // Delete one file the way the program does, leaving a free slot.
    const fs::path old = fs::current_path();
    // The table is opened in the current folder, so this process has to stand in the catalogue.
    // The inner block ends the table's life before the folder changes back and before the tool
    // looks at the files.
    fs::current_path(dir_);
    {
      catalogue::FileInfoTable t;
      t.Clear();
      catalogue::SetText(t.FileName, "README.TXT");
      catalogue::SetText(t.Directory, "C:\\");
      ASSERT_EQ(t.Find(), store::kOk);
      ASSERT_EQ(t.Delete(), store::kOk);
    }
    fs::current_path(old);
  }
  const ToolRun run = Tool({"summary"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Compares the whole text, so a changed word, count or line order shows. The two loaded files
  // are now one live record and one free slot, and both indexes have lost an entry with it. The
  // 100 cross references need two leaves and a root above them, hence depth 2.
  EXPECT_EQ(run.out,
            "CONTROL: no data file\n"
            "FILEINFO: live records 1, free slots 1\n"
            "  index 0 \"File Name\": entries 1, depth 1\n"
            "  index 1 \"File No\": entries 1, depth 1\n"
            "KEYWORD: no data file\n"
            "XREF: live records 100, free slots 0\n"
            "  index 0 \"Key - File\": entries 100, depth 2\n"
            "MATCH: no data file\n");
}

// Damages the index file in one place at a time and expects check to name the fault, answer 1 and
// change nothing. KEYWORD is loaded as a sound neighbour whose verdict must stay "ok".
TEST_F(FerrowdbTest, CheckFindsDamagedIndexes) {
  ASSERT_EQ(Tool({"load", "FILEINFO"}, kFileInfoLines).status, 0);
  ASSERT_EQ(Tool({"load", "KEYWORD"}, "{\"Name\":\"ABC\",\"KeyNo\":1}\n").status, 0);
  const ToolRun good = Tool({"check"});
  EXPECT_EQ(good.status, 0) << good.out << good.err;
  EXPECT_NE(good.out.find("FILEINFO index 1 \"File No\": ok, entries 2, records 2"),
            std::string::npos)
      << good.out;

  // Kept to put the file back before each case, so that damages do not add up.
  const std::string pristine = Bytes("FILEINFO.DTX");
  // Node 0 is the "File Name" leaf: its first entry's key starts at byte 16 of
  // the node image; node 1 is the "File No" leaf.
  const long nodeImage0 = 1024 + 2;
  // The file starts with a header of 1024 bytes, and nodes of 1024 bytes follow, each with its
  // image 2 bytes in. Node 1 therefore begins at 2048 and its image at 2050.
  const long nodeImage1 = 1024 + 1024 + 2;
  struct Case {
    const char* name;
    long offset;
    std::string bytes;
    const char* verdict;
  };
  // Strings with zero bytes are given with their length, since a plain literal would end at the
  // first zero. The entry count drops from 2 to 1. The first word 1024 is stored low byte first as
  // 00 04, so writing 01 makes it 1025. The mark at 1020 fills the last four bytes of the header.
  const Case kCases[] = {
      {"key byte changed", nodeImage0 + 16, "X", "FILEINFO index 0 \"File Name\": DISAGREES"},
      {"entry points at a free slot", nodeImage1 + 12, std::string("\x05\0\0\0", 4),
       "FILEINFO index 1 \"File No\": DISAGREES"},
      {"entry count lowered", nodeImage1 + 8, std::string("\x01\0", 2),
       "FILEINFO index 1 \"File No\": DISAGREES"},
      {"first word not 1024", 0, "\x01", "FILEINFO.DTX is not an index file: DAMAGED"},
      {"dirty mark left", 1020, "DIRT", "FILEINFO.DTX was not closed cleanly: DAMAGED"},
  };
  for (const Case& c : kCases) {
    std::ofstream(Path("FILEINFO.DTX"), std::ios::binary) << pristine;
    Patch("FILEINFO.DTX", c.offset, c.bytes);
    // Taken after the patch, for the comparison that shows check left the damaged file as it was.
    const std::string damaged = Bytes("FILEINFO.DTX");
    const ToolRun run = Tool({"check"});
    EXPECT_EQ(run.status, 1) << c.name << "\n" << run.out << run.err;
    EXPECT_NE(run.out.find(c.verdict), std::string::npos) << c.name << "\n" << run.out;
    // Damage in one table must not keep the check from going on to the next.
    EXPECT_NE(run.out.find("KEYWORD index 0 \"Name\": ok"), std::string::npos) << c.name;
    EXPECT_EQ(Bytes("FILEINFO.DTX"), damaged) << c.name << ": check must not repair";
  }

  // A missing index file is mentioned but is no damage, so the status is 0, and check does not
  // build the file either.
  fs::remove(Path("FILEINFO.DTX"));
  const ToolRun missing = Tool({"check"});
  EXPECT_EQ(missing.status, 0);
  EXPECT_NE(missing.out.find("FILEINFO.DTX is missing"), std::string::npos) << missing.out;
  EXPECT_FALSE(fs::exists(Path("FILEINFO.DTX")));
}

// A keyword file under the name of the cross reference file has a well-formed header that speaks
// of the wrong record length. Check reports it with status 1, while dump has to open the table and
// ends with status 2.
TEST_F(FerrowdbTest, DataFileOfAnotherRecordLengthIsReported) {
  ASSERT_EQ(Tool({"load", "KEYWORD"}, "{\"Name\":\"ABC\",\"KeyNo\":1}\n").status, 0);
  fs::copy_file(Path("KEYWORD.DTA"), Path("XREF.DTA"));
  const ToolRun check = Tool({"check"});
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("XREF: XREF.DTA was written for another record length: DAMAGED"),
            std::string::npos)
      << check.out;
  // The store refuses to open it; its fatal error becomes one line and status 2.
  const ToolRun dump = Tool({"dump", "XREF"});
  EXPECT_EQ(dump.status, 2);
  EXPECT_EQ(dump.err.rfind("ferrowdb: ", 0), 0u) << dump.err;
  EXPECT_NE(dump.err.find("XREF.DTA"), std::string::npos) << dump.err;
  EXPECT_TRUE(dump.out.empty());
}

// The lock on either file of a table, data or index, must stop all four commands, the reading ones
// too.
TEST_F(FerrowdbTest, RefusesACatalogueAnotherProgramHolds) {
  ASSERT_EQ(Tool({"load", "FILEINFO"}, kFileInfoLines).status, 0);
  const std::string before = Bytes("FILEINFO.DTA");
  for (const char* held : {"FILEINFO.DTA", "FILEINFO.DTX"}) {
    // Lives for one round of the loop; its end releases the lock before the next file is taken.
    LockHolder lock(Path(held));
    ASSERT_TRUE(lock.Holding());
    const std::vector<std::vector<std::string>> kCommands = {
        {"summary"}, {"check"}, {"dump", "FILEINFO"}, {"load", "FILEINFO"}};
    for (const std::vector<std::string>& args : kCommands) {
      // The input matters to load alone. Were the refusal to fail, NEW.TXT would be stored and the
      // comparison of the data file at the end would show it.
      const ToolRun run = Tool(args, "{\"FileName\":\"NEW.TXT\",\"FileNo\":9}\n");
      EXPECT_EQ(run.status, 2) << held << " " << args[0];
      EXPECT_NE(run.err.find(std::string("ferrowdb: ") + held +
                             " is held by another program (is Ferrow running in this folder?)"),
                std::string::npos)
          << held << " " << args[0] << ": " << run.err;
      EXPECT_TRUE(run.out.empty()) << run.out;
    }
  }
  // Compared after both locks, since load was tried under each.
  EXPECT_EQ(Bytes("FILEINFO.DTA"), before);
}

// Makes count files with distinct names in one folder. File i has FileNo i and, loaded into an
// empty table, also lands in slot i, which lets the tests reckon a record's offset from its
// number.
std::string ManyFiles(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    lines.push_back(R"({"FileName":"F)" + std::to_string(i) +
                    R"(.TXT","Directory":"C:\\DOCS","FileNo":)" + std::to_string(i) + "}");
  }
  return Join(lines);
}

// A slot is a word of 2 bytes followed by the 197 bytes of the record. Slots start after the
// header of 1024 bytes, so slot 1 begins at 1024 + 199 = 1223 and its record at 1225.
constexpr long kFileInfoSlot = 197 + 2;

TEST_F(FerrowdbTest, RepairMovesRecordsWhoseKeysRepeatAsideAndTheCatalogueOpensAgain) {
  ASSERT_EQ(Tool({"load", "FILEINFO"}, ManyFiles(3)).status, 0);
  // Record 2 gets the name and folder of record 0; without its index file
  // every open now meets the duplicate while rebuilding.
  const std::string data = Bytes("FILEINFO.DTA");
  // Copies the first 78 bytes of record 0, from 1026 on, over those of record 2 at 1024 + 398 + 2
  // = 1424. The FileNo lies behind them and stays 2, so just the "File Name" key repeats.
  Patch("FILEINFO.DTA", 1024 + 2 * kFileInfoSlot + 2, data.substr(1024 + 2, 78));
  fs::remove(Path("FILEINFO.DTX"));
  const ToolRun refused = Tool({"dump", "FILEINFO"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("Duplicate Key"), std::string::npos) << refused.err;
  // The message must point to the command that helps, as the catalogue cannot be opened until
  // then.
  EXPECT_NE(refused.err.find("ferrowdb repair"), std::string::npos) << refused.err;

  const ToolRun repair = Tool({"repair"});
  EXPECT_EQ(repair.status, 0) << repair.out << repair.err;
  EXPECT_NE(repair.out.find("FILEINFO: moved 1 record whose keys repeat to FILEINFO.DUP.jsonl"),
            std::string::npos)
      << repair.out;
  // The first record with the key stays and the later one moves. It is written out with its slot
  // number, its borrowed name and its own FileNo 2, so nothing of it is lost.
  const std::vector<Json> moved = Lines(Bytes("FILEINFO.DUP.jsonl"));
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0]["_rec"], 2);
  EXPECT_EQ(moved[0]["FileName"], "F0.TXT");
  EXPECT_EQ(moved[0]["FileNo"], 2);

  const ToolRun check = Tool({"check"});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  const ToolRun dump = Tool({"dump", "FILEINFO"});
  EXPECT_EQ(dump.status, 0) << dump.err;
  // Three were loaded and one moved aside.
  EXPECT_EQ(Lines(dump.out).size(), 2u);
}

// Each case damages the data file's header, its free list or its end. Check must name the fault
// and leave the file alone, repair must succeed, and a second check must then find nothing.
TEST_F(FerrowdbTest, CheckReportsDamagedDataFilesAndRepairMendsThem) {
  ASSERT_EQ(Tool({"load", "FILEINFO"}, ManyFiles(4)).status, 0);
  const std::string pristine = Bytes("FILEINFO.DTA");
  const std::string slot1 = std::to_string(1024 + kFileInfoSlot);
  struct Case {
    const char* name;
    std::function<void()> damage;
    const char* verdict;
  };
  // The header's word at offset 2 holds either the first free slot or, as a negative number, the
  // count of slots with its bits turned over. 0x63 names slot 99 where there are four. F0 FF FF FF
  // is -16, the inverse of 15, so it claims 15 slots.
  const Case kCases[] = {
      {"torn record at the end",
       [&] { std::ofstream(Path("FILEINFO.DTA"), std::ios::app | std::ios::binary) << "torn"; },
       "FILEINFO: FILEINFO.DTA: a torn record of 4 bytes at the end"},
      {"head past the end", [&] { Patch("FILEINFO.DTA", 2, std::string("\x63\0\0\0", 4)); },
       "FILEINFO: FILEINFO.DTA: the free list's head names slot 99"},
      {"header counts too many slots",
       [&] { Patch("FILEINFO.DTA", 2, std::string("\xF0\xFF\xFF\xFF", 4)); },
       "FILEINFO: FILEINFO.DTA: the header counts 15 slots, the file holds 4"},
      {"free list in a circle",
       [&] {
         // The header names slot 1 as the first free one, and the next patch makes slot 1 name
         // itself as the one after, so a walk along the list would not end.
         Patch("FILEINFO.DTA", 2, std::string("\x01\0\0\0", 4));
         Patch("FILEINFO.DTA", 1024 + kFileInfoSlot, std::string("\x01\0\x01\0\0\0", 6));
       },
       "FILEINFO: FILEINFO.DTA: the free list comes back to slot 1"},
  };
  for (const Case& c : kCases) {
    std::ofstream(Path("FILEINFO.DTA"), std::ios::binary) << pristine;
    // Shows that the file is sound before the damage, so the verdict below comes from this case.
    // Just the data file is put back: whatever index the last repair left has to pass together
    // with it.
    ASSERT_EQ(Tool({"check"}).status, 0) << c.name;
    c.damage();
    const std::string damaged = Bytes("FILEINFO.DTA");
    const ToolRun check = Tool({"check"});
    EXPECT_EQ(check.status, 1) << c.name << "\n" << check.out;
    EXPECT_NE(check.out.find(c.verdict), std::string::npos) << c.name << "\n" << check.out;
    EXPECT_NE(check.out.find("DAMAGED"), std::string::npos) << c.name << "\n" << check.out;
    EXPECT_EQ(Bytes("FILEINFO.DTA"), damaged) << c.name << ": check must not repair";

    // Names the one table, in small letters; the test before runs repair without a name.
    const ToolRun repair = Tool({"repair", "fileinfo"});
    EXPECT_EQ(repair.status, 0) << c.name << "\n" << repair.out << repair.err;
    const ToolRun after = Tool({"check"});
    EXPECT_EQ(after.status, 0) << c.name << "\n" << after.out << after.err;
  }
}

TEST_F(FerrowdbTest, SummaryStopsAtALeafChainThatLoopsAndSaysSo) {
  // Forty names are more than one leaf takes, which the assertion below confirms. With a single
  // leaf there would be no chain to speak of.
  ASSERT_EQ(Tool({"load", "FILEINFO"}, ManyFiles(40)).status, 0);
  // The "File Name" index's first leaf names itself as its next leaf.
  const std::string index = Bytes("FILEINFO.DTX");
  // The header keeps the root's node number at byte 6 and the first leaf's at byte 10, low byte
  // first. Two bytes are enough for the few nodes of 40 files.
  const int32_t first = static_cast<unsigned char>(index[10]) | (index[11] << 8);
  const int32_t root = static_cast<unsigned char>(index[6]) | (index[7] << 8);
  ASSERT_NE(first, root) << "a tree of more than one leaf";
  // Skips the header, the nodes before the first leaf and the 2 bytes ahead of its image; the
  // number of the next leaf is 4 bytes into that image. The four bytes written are the header's
  // own number of the first leaf, so the leaf leads back to itself.
  Patch("FILEINFO.DTX", 1024 + 1024 * first + 2 + 4, index.substr(10, 4));
  const ToolRun summary = Tool({"summary"});
  // The run has to end by itself: a walk that trusted the chain would go round for good and hang
  // the test.
  EXPECT_EQ(summary.status, 1) << summary.out << summary.err;
  EXPECT_NE(summary.out.find("index 0 \"File Name\""), std::string::npos) << summary.out;
  EXPECT_NE(summary.out.find("DAMAGED: FILEINFO.DTX is damaged (the leaf chain of index 0 loops)"),
            std::string::npos)
      << summary.out;
  // The damage marked the file: the next open rebuilds it and all is well.
  const ToolRun check = Tool({"check"});
  EXPECT_NE(check.out.find("FILEINFO.DTX was not closed cleanly"), std::string::npos) << check.out;
  // Dump opens the table for real and so brings the rebuild about, which check does not do; the
  // check after it is clean.
  EXPECT_EQ(Tool({"dump", "FILEINFO"}).status, 0);
  EXPECT_EQ(Tool({"check"}).status, 0);
}

// Opening a FIFO normally waits until somebody opens the other end, and nobody does here. A tool
// that opened it like a plain file would hang, so the test also stands for the run coming to an
// end.
TEST_F(FerrowdbTest, AFifoInPlaceOfACatalogueFileIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo(Path("KEYWORD.DTA").c_str(), 0600), 0);
  const ToolRun check = Tool({"check"});
  EXPECT_EQ(check.status, 2);
  EXPECT_NE(check.err.find("KEYWORD.DTA"), std::string::npos) << check.err;
}

}  // namespace
}  // namespace ferrowdb
