// What ferrow does with its arguments before it opens anything: the usage
// and the version, and bad usage refused with one line and the usage on
// standard error, status 2, in a folder left as it was.
#include <filesystem>

#include "CliHarness.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

using CommandLineTest = CliFixture;

// Without a terminal ferrow would run its scripted screen: --help and
// --version must not get that far.
TEST_F(CommandLineTest, HelpAndVersionPrintAndCreateNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* starts;
  };
  // Help wins wherever it stands. The folder elsewhere is not there, yet it is no error, while -C
  // with a missing folder is refused for a real job further below. After a command's name, or with
  // the name after help, the usage is that command's own.
  const Case kCases[] = {
      {{"--help"}, "usage: ferrow "},
      {{"-h"}, "usage: ferrow "},
      {{"help"}, "usage: ferrow "},
      {{"--version"}, "ferrow 1.0.0\n"},
      {{"-C", "elsewhere", "--help"}, "usage: ferrow "},
      {{"find", "--help"}, "usage: ferrow [-C DIR] find [--and | --or]"},
      {{"help", "wild"}, "usage: ferrow [-C DIR] wild "},
      {{"edit", "x", "--help"}, "usage: ferrow [-C DIR] edit PATH"},
      {{"settings", "-h"}, "usage: ferrow [-C DIR] settings"},
  };
  for (const Case& c : kCases) {
    const Outcome run = Ferrow(c.args);
    EXPECT_EQ(run.status, 0) << testing::PrintToString(c.args) << run.err;
    // rfind with position 0 can match only at the very start, so 0 means that the output begins
    // with the text. The version's row includes its line end.
    EXPECT_EQ(run.out.rfind(c.starts, 0), 0u) << testing::PrintToString(c.args) << run.out;
    EXPECT_EQ(run.err, "") << testing::PrintToString(c.args);
  }
  // The processes start in Cat, and the fixture's own files lie outside it, so one check after the
  // loop covers all the runs above.
  EXPECT_TRUE(fs::is_empty(Cat()));
}

TEST_F(CommandLineTest, TheUsageNamesEveryCommand) {
  const std::string usage = Ferrow({"--help"}).out;
  for (const char* name : {"log", "find", "wild", "list", "show", "edit", "open", "purge", "check",
                           "rebuild", "delete-all", "settings"}) {
    // The line end and two spaces in front and the space behind tie the name to the start of a
    // usage line. Without them a word such as find or list in some description would do.
    EXPECT_NE(usage.find(std::string("\n  ") + name + " "), std::string::npos) << name;
    const Outcome help = Ferrow({name, "--help"});
    EXPECT_EQ(help.status, 0) << name;
    EXPECT_NE(help.out.find(std::string("ferrow [-C DIR] ") + name), std::string::npos) << name;
  }
}

TEST_F(CommandLineTest, BadUsageSaysWhatIsWrongAndCreatesNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* line;   // the first line of standard error
    const char* usage;  // what the usage that follows starts with
  };
  // Each row has one thing wrong, so the expected line tells which check answered. The limits are
  // passed by just one: seven terms for six, 41 characters for 40, 11 for 10 in ELEVENCHARS and in
  // the drives. The option -c is known to find but not to purge, and the byte FF cannot occur in
  // UTF-8. Until a command is recognised the general usage follows, after that the command's own.
  const Case kCases[] = {
      {{"--bogus"}, "ferrow: unknown option --bogus", "usage: ferrow "},
      {{"-x"}, "ferrow: unknown option -x", "usage: ferrow "},
      {{"--headless", "--what"}, "ferrow: unknown option --what", "usage: ferrow "},
      {{"frobnicate"}, "ferrow: unknown command frobnicate", "usage: ferrow "},
      {{"-C"}, "ferrow: -C needs a folder", "usage: ferrow "},
      {{"--headless", "log"},
       "ferrow: --headless runs the full-screen program, not log",
       "usage: ferrow "},
      {{"log", "now"}, "ferrow log: unexpected argument now", "usage: ferrow [-C DIR] log"},
      {{"log", "--quick"}, "ferrow log: unknown option --quick", "usage: ferrow [-C DIR] log"},
      {{"find"}, "ferrow find: give 1 to 6 terms", "usage: ferrow [-C DIR] find"},
      {{"find", "A", "B", "C", "D", "E", "F", "G"},
       "ferrow find: give 1 to 6 terms",
       "usage: ferrow [-C DIR] find"},
      {{"find", "--and", "--or", "DISK"},
       "ferrow find: --and and --or exclude each other",
       "usage: ferrow [-C DIR] find"},
      {{"find", "--lng", "DISK"},
       "ferrow find: unknown option --lng",
       "usage: ferrow [-C DIR] find"},
      {{"find", "--long", "--json", "DISK"},
       "ferrow find: --long and --json exclude each other",
       "usage: ferrow [-C DIR] find"},
      {{"find", "--limit", "many", "DISK"},
       "ferrow find: --limit needs a whole number, not many",
       "usage: ferrow [-C DIR] find"},
      {{"find", "--limit"}, "ferrow find: --limit needs a value", "usage: ferrow [-C DIR] find"},
      {{"find", "-c", "-c", "DISK"}, "ferrow find: -c given twice", "usage: ferrow [-C DIR] find"},
      {{"find", ""}, "ferrow find: a term must not be empty", "usage: ferrow [-C DIR] find"},
      {{"wild"}, "ferrow wild: give 1 to 6 patterns", "usage: ferrow [-C DIR] wild"},
      {{"list"},
       "ferrow list: give one of all, auto, noscan, nokeywords",
       "usage: ferrow [-C DIR] list"},
      {{"list", "some"},
       "ferrow list: give one of all, auto, noscan, nokeywords",
       "usage: ferrow [-C DIR] list"},
      {{"show"}, "ferrow show: which file? give its PATH", "usage: ferrow [-C DIR] show"},
      {{"show", "a", "b"}, "ferrow show: unexpected argument b", "usage: ferrow [-C DIR] show"},
      {{"edit", "a"},
       "ferrow edit: nothing to change: give --description or --keyword",
       "usage: ferrow [-C DIR] edit"},
      {{"edit", "a", "--description", std::string(41, 'x')},
       "ferrow edit: --description takes at most 40 characters",
       "usage: ferrow [-C DIR] edit"},
      {{"edit", "a", "--keyword", "ELEVENCHARS"},
       "ferrow edit: --keyword takes at most 10 characters: ELEVENCHARS",
       "usage: ferrow [-C DIR] edit"},
      {{"edit", "a", "--keyword", "\xff"},
       "ferrow edit: --keyword must be UTF-8 text of characters the catalogue can store "
       "(Windows-1252)",
       "usage: ferrow [-C DIR] edit"},
      {{"delete-all"},
       "ferrow delete-all: answer Are You Sure? with --yes",
       "usage: ferrow [-C DIR] delete-all"},
      {{"rebuild", "MATCH"},
       "ferrow rebuild: MATCH is not one of FILEINFO, XREF, KEYWORD",
       "usage: ferrow [-C DIR] rebuild"},
      {{"purge", "-c"}, "ferrow purge: unknown option -c", "usage: ferrow [-C DIR] purge"},
      {{"settings", "--drives"},
       "ferrow settings: --drives needs a value",
       "usage: ferrow [-C DIR] settings"},
      {{"settings", "--drives", "ABCDEFGHIJK"},
       "ferrow settings: --drives takes at most 10 characters",
       "usage: ferrow [-C DIR] settings"},
      {{"settings", "--auto", "TXT,HTML"},
       "ferrow settings: --auto: HTML is longer than the 3 characters an extension has (give it "
       "without the dot)",
       "usage: ferrow [-C DIR] settings"},
      {{"settings", "-C", "a", "-C", "b"},
       "ferrow settings: -C given twice",
       "usage: ferrow [-C DIR] settings"},
  };
  for (const Case& c : kCases) {
    // The folder has no catalogue, yet rows such as show without a path or edit without a change
    // get their usage error and not the one about the missing catalogue: the arguments are checked
    // first.
    const Outcome run = Ferrow(c.args);
    const std::string name = testing::PrintToString(c.args);
    EXPECT_EQ(run.status, 2) << name;
    EXPECT_EQ(run.out, "") << name;
    const size_t end = run.err.find('\n');
    EXPECT_EQ(run.err.substr(0, end), c.line) << name;
    // The usage must start right after the first line. If standard error has no line end, end is
    // npos and end + 1 wraps to 0; the comparison then starts at the front and fails as a mismatch
    // instead of throwing.
    EXPECT_EQ(run.err.compare(end + 1, std::string(c.usage).size(), c.usage), 0) << name << "\n"
                                                                                 << run.err;
  }
  // log and settings can make a catalogue, so an empty folder shows that their bad rows were
  // refused before that.
  EXPECT_TRUE(fs::is_empty(Cat()));
}

// A job that needs a catalogue refuses a folder without one rather than
// making an empty catalogue in the wrong place.
TEST_F(CommandLineTest, JobsOnAFolderWithoutCatalogueRefuseAndCreateNothing) {
  // The arguments are complete, as with --yes for delete-all, so only the folder can be the reason
  // to refuse. settings stands here without options: it makes a catalogue when given values, as
  // Configure does, but not when it has nothing to save.
  const std::vector<std::string> kCases[] = {
      {"find", "DISK"}, {"wild", "*.TXT"}, {"list", "all"},         {"show", "C:\\A.TXT"},
      {"purge"},        {"check"},         {"delete-all", "--yes"}, {"settings"},
  };
  for (const std::vector<std::string>& args : kCases) {
    const Outcome run = Ferrow(args);
    EXPECT_EQ(run.status, 2) << testing::PrintToString(args);
    // The whole of standard error is compared: the status is 2 as for bad usage, but no usage
    // follows, since the arguments were fine.
    EXPECT_EQ(run.err,
              "ferrow: no catalogue in this folder (CONTROL.DTA is missing; ferrow log or "
              "ferrow settings makes one)\n")
        << testing::PrintToString(args);
  }
  const Outcome elsewhere = Ferrow({"-C", (Root() / "disk").string(), "list", "all"});
  EXPECT_EQ(elsewhere.status, 2);
  // With -C the message names the folder where it otherwise says "this folder". Only that part is
  // checked here; the rest was compared above.
  EXPECT_NE(elsewhere.err.find("no catalogue in " + (Root() / "disk").string()), std::string::npos)
      << elsewhere.err;
  // log is chosen because it may start a catalogue: the refusal must come from the folder itself,
  // which -C does not make. The text after the last colon is the system's own for a missing file.
  const Outcome missing = Ferrow({"-C", "absent", "log"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "ferrow: cannot enter folder absent: No such file or directory\n");
  // Both folders are checked, as a folder named absent would appear in Cat, and the run with -C
  // worked in the drive folder.
  EXPECT_TRUE(fs::is_empty(Cat()));
  EXPECT_TRUE(fs::is_empty(Disk()));
}

}  // namespace
}  // namespace cli_test
