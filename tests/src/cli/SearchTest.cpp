// ferrow find, wild and list: MATCH as the search dialogs leave it, byte
// for byte; the result lines in every form, in the result window's order;
// file names that would break a line printed safely; the exit statuses.
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "CliHarness.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Every test starts from nine logged files, some with names that are hard to print: a newline, a
// byte that is not UTF-8, both kinds of quotes. The files must exist and the settings be written
// before the log runs, because the searches read the catalogue it makes. Adding a file here
// changes the counts expected further down.
class SearchTest : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    Write("disk.txt", "DISK DRIVE\n");
    Write("docs/diskette.txt", "diskettes and drives\n");
    Write("docs/only disk.txt", "disk only\n");
    Write("docs/Report for May.txt", "nothing here\n");
    Write("odd/new\nline.txt", "disk\n");
    Write("odd/bad\xff.txt", "drive\n");
    Write("odd/it's \"quoted\".txt", "disks\n");
    Write("data/table.bin", "no scan");
    Write("data/readme", "no extension");
    // Files of the first list are scanned for keywords; those of the second are catalogued without
    // a scan. The dot stands for names without an extension, here data/readme.
    Configure("TXT", "BIN,.");
    ASSERT_EQ(Ferrow({"log"}).status, 0);
  }

  std::string Host(const std::string& relative) const { return (Disk() / relative).string(); }

  // The files of a JSON result, as (FileName, Directory, Path).
  static std::vector<std::vector<std::string>> Entries(const std::string& out) {
    std::vector<std::vector<std::string>> entries;
    for (const std::string& line : Lines(out)) {
      const Json j = Json::parse(line);
      std::string path = j["Path"];
      // Path is not exact for a name that is not UTF-8; PathHex then carries the real bytes, two
      // digits each, so 2f61ff becomes a slash, an a and the byte FF.
      if (j.contains("PathHex")) {
        const std::string hex = j["PathHex"];
        path.clear();
        for (size_t i = 0; i + 1 < hex.size(); i += 2) {
          path += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        }
      }
      entries.push_back({j["FileName"], j["Directory"], path});
    }
    return entries;
  }
};

TEST_F(SearchTest, MatchIsWhatTheSearchDialogsLeave) {
  struct Case {
    std::vector<std::string> args;
    const char* script;
  };
  // Each script must type the same search as the arguments beside it, so the two change together.
  // Searches that find nothing are included, since they leave a MATCH table as well.
  const Case kCases[] = {
      {{"find", "disk", "drive"}, "command 105\ntext disk\nkey Tab\ntext drive\nkey Enter\n"},
      {{"find", "--or", "disk", "drive"},
       "command 105\ntext disk\nkey Tab\ntext drive\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey "
       "Tab\nkey Down\nkey Enter\n"},
      {{"find", "diskettesandmore"}, "command 105\ntext diskettesandmore\nkey Enter\n"},
      {{"find", "zzz"}, "command 105\ntext zzz\nkey Enter\n"},
      {{"wild", "*.txt", "r*"}, "command 111\ntext *.txt\nkey Tab\ntext r*\nkey Enter\n"},
      {{"wild", "*."}, "command 111\ntext *.\nkey Enter\n"},
  };
  // Taken before any search has run, so the dialog side of each case starts without the matches of
  // the case before.
  const fs::path base = Root() / "base";
  CopyCatalogue(base);
  for (const Case& c : kCases) {
    const std::string name = testing::PrintToString(c.args);
    const fs::path dialog = Root() / "dialog";
    // The old folder has to go first: a plain fs::copy reports an error when a target file already
    // exists.
    fs::remove_all(dialog);
    fs::copy(base, dialog);
    const Outcome scripted = Scripted(dialog, std::string(c.script) + "command 24340\n");
    ASSERT_EQ(scripted.status, 0) << name << scripted.err;

    fs::copy(base, Cat(), fs::copy_options::overwrite_existing);
    const Outcome run = Ferrow(c.args);
    // Status 0 means something was found and 1 that nothing was; both are proper ends of a search
    // here, and only higher values are errors.
    EXPECT_LE(run.status, 1) << name << run.err;
    ExpectSameCatalogue(Cat(), dialog, {"MATCH.DTA", "MATCH.DTX"});
  }
}

TEST_F(SearchTest, ResultsInEveryForm) {
  // A search for disk also finds diskettes and disks. The list is compared as a set, so its order
  // here means nothing.
  const std::vector<std::string> kExpected = {
      Host("docs/diskette.txt"), Host("disk.txt"), Host("odd/it's \"quoted\".txt"),
      Host("odd/new\nline.txt"), Host("docs/only disk.txt")};
  const std::vector<std::string> kSearch = {"find", "--or", "disk"};
  // Appends the output options to one fixed search, so the results of the different forms can be
  // compared entry by entry.
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = kSearch;
    args.insert(args.end(), extra.begin(), extra.end());
    return Ferrow(args);
  };

  const Outcome json = with({"--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const auto entries = Entries(json.out);
  ASSERT_EQ(entries.size(), kExpected.size()) << json.out;
  std::set<std::string> paths;
  for (size_t i = 0; i < entries.size(); ++i) {
    paths.insert(entries[i][2]);
    // The result window's order: by 8.3 name, then folder.
    if (i > 0) {
      // The zero byte sorts below every other character, so joining with it compares the whole
      // name first and the folder only between equal names.
      EXPECT_LE(entries[i - 1][0] + '\0' + entries[i - 1][1], entries[i][0] + '\0' + entries[i][1]);
    }
  }
  EXPECT_EQ(paths, std::set<std::string>(kExpected.begin(), kExpected.end()));

  const Outcome nul = with({"-0"});
  EXPECT_EQ(nul.status, 0);
  // Splitting at zero bytes keeps the name with a newline in one piece.
  const std::vector<std::string> raw = Lines(nul.out, '\0');
  ASSERT_EQ(raw.size(), entries.size());
  for (size_t i = 0; i < raw.size(); ++i)
    EXPECT_EQ(raw[i], entries[i][2]) << "-0 keeps names whole";

  const Outcome plain = with({});
  const std::vector<std::string> lines = Lines(plain.out);
  ASSERT_EQ(lines.size(), entries.size()) << "one line per file, also for a newline in a name";
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& path = entries[i][2];
    // Only one expected file has a newline in its name, so the other branch can spell out its
    // quoted form. The name with quotes takes this first branch: it is printed as it is.
    if (path.find('\n') == std::string::npos) {
      EXPECT_EQ(lines[i], path);
    } else {
      EXPECT_EQ(lines[i], "$'" + Host("odd/new") + "\\nline.txt'");
    }
  }

  const Outcome longForm = with({"--long"});
  const std::vector<std::string> longLines = Lines(longForm.out);
  ASSERT_EQ(longLines.size(), entries.size());
  for (size_t i = 0; i < longLines.size(); ++i) {
    // Searching backwards from position 0 can match only there, so this checks that the line
    // starts with the 8.3 name.
    EXPECT_EQ(longLines[i].rfind(entries[i][0], 0), 0u) << longLines[i];
    EXPECT_NE(longLines[i].find("  " + entries[i][1] + " "), std::string::npos) << longLines[i];
  }
  // DISK.TXT comes first because a dot sorts before the E of DISKETTE. Its size is 11: ten
  // characters of DISK DRIVE and the newline.
  EXPECT_EQ(longLines[0].substr(0, 25), "DISK.TXT             11  ") << longForm.out;

  EXPECT_EQ(with({"-c"}).out, "5\n");
  // The limit applies before counting, so five matches are reported as 2.
  EXPECT_EQ(with({"-c", "--limit", "2"}).out, "2\n");
  EXPECT_EQ(with({"--limit", "2"}).out, lines[0] + "\n" + lines[1] + "\n");
  const Outcome none = with({"--limit", "0"});
  EXPECT_EQ(none.status, 0) << "something was found, though nothing is printed";
  EXPECT_EQ(none.out, "");
}

TEST_F(SearchTest, NamesThatAreNotUtf8KeepTheirBytes) {
  const Outcome json = Ferrow({"find", "drive", "--or", "--json"});
  ASSERT_EQ(json.status, 0);
  // The search finds ordinary names too, which the loop skips; without this flag the test would
  // pass even if no line had PathHex.
  bool seen = false;
  for (const std::string& line : Lines(json.out)) {
    const Json j = Json::parse(line);
    if (!j.contains("PathHex")) continue;
    seen = true;
    // JSON text must be UTF-8, so the byte FF appears in Path as the replacement character, three
    // bytes long. The plain form below escapes the byte instead, and -0 writes it unchanged.
    EXPECT_EQ(j["Path"], Host("odd/bad\xef\xbf\xbd.txt"));
  }
  EXPECT_TRUE(seen) << json.out;
  const Outcome plain = Ferrow({"wild", "BAD*.TXT"});
  EXPECT_EQ(plain.out, "$'" + Host("odd/bad") + "\\xff.txt'\n");
  const Outcome nul = Ferrow({"wild", "BAD*.TXT", "-0"});
  EXPECT_EQ(nul.out, Host("odd/bad\xff.txt") + '\0');
}

TEST_F(SearchTest, ListQueriesAndExitStatuses) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::set<std::string> files;
  };
  // Without --or a file must hold every word: none has both disk and nothing. With it one match is
  // enough, so the May report is found although zzz is nowhere.
  const Case kCases[] = {
      {{"list", "noscan"}, 0, {Host("data/table.bin"), Host("data/readme")}},
      {{"list", "nokeywords"}, 0, {Host("data/table.bin"), Host("data/readme")}},
      {{"wild", "readme"}, 0, {Host("data/readme")}},
      {{"wild", "*.bin", "*.BIN", "t*.*"}, 0, {Host("data/table.bin")}},
      {{"find", "disk", "nothing"}, 1, {}},
      {{"find", "--or", "zzz", "nothing"}, 0, {Host("docs/Report for May.txt")}},
      {{"wild", "*.doc"}, 1, {}},
  };
  for (const Case& c : kCases) {
    const Outcome run = Ferrow(c.args);
    EXPECT_EQ(run.status, c.status) << testing::PrintToString(c.args) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    // Sets are compared, so the order of the lines plays no part in this test.
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), c.files)
        << testing::PrintToString(c.args);
  }
  EXPECT_EQ(Ferrow({"list", "all", "-c"}).out, "9\n");
  // The nine files less the two that are not scanned, table.bin and readme.
  EXPECT_EQ(Ferrow({"list", "auto", "-c"}).out, "7\n");
}

// A result window stops at 15,999 lines; the command line does not.
TEST_F(SearchTest, ResultsAreNotCutAtTheWindowsLimit) {
  std::string lines;
  // These records exist only in the catalogue, not on disk. With the nine logged files they make
  // 16019, and since none of the nine starts with F, the pattern below finds just these 16010.
  for (int i = 0; i < 16'010; ++i) {
    lines += R"({"FileName":"F)" + std::to_string(i) + R"(.TXT","Directory":"C:\\MANY","FileNo":)" +
             std::to_string(100 + i) + "}\n";
  }
  const Outcome load = RunProcess(FERROWDB_BINARY, {"load", "FILEINFO"}, Cat(), lines);
  ASSERT_EQ(load.status, 0) << load.err;
  EXPECT_EQ(Ferrow({"list", "all", "-c"}).out, "16019\n");
  EXPECT_EQ(Ferrow({"wild", "F*.TXT", "-c"}).out, "16010\n");
  // Counting and printing are checked separately, so a cut in the printed list would show even
  // when the count is right.
  EXPECT_EQ(Lines(Ferrow({"wild", "F*.TXT"}).out).size(), 16'010u);
}

}  // namespace
}  // namespace cli_test
