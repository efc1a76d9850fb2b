/*
 * Feeds argument lists to ParseCommandLine and looks at which alternative it answers: Options for
 * an accepted list, a string for a refused one. Both tests walk a table of cases, so a new form is
 * one more row. Accepted forms are compared field by field; for refused ones the kind of answer
 * counts, not its wording.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ferrowdb/CommandLine.h"

namespace ferrowdb {
namespace {

using Command = Options::Command;

// The -C option may stand before or after the command, --help wins over a command beside it, and a
// table name is kept as typed ("xref" stays in small letters).
TEST(CommandLine, AcceptedForms) {
  struct Case {
    std::vector<std::string> args;
    Command command;
    std::string folder, table, index;
    bool physical;
  };
  const Case kCases[] = {
      {{"--help"}, Command::kHelp, "", "", "", false},
      {{"summary", "--help"}, Command::kHelp, "", "", "", false},
      {{"summary"}, Command::kSummary, "", "", "", false},
      {{"-C", "/x y", "check"}, Command::kCheck, "/x y", "", "", false},
      {{"check", "-C", "d"}, Command::kCheck, "d", "", "", false},
      {{"dump", "xref"}, Command::kDump, "", "xref", "", false},
      {{"dump", "FILEINFO", "--index", "File No"},
       Command::kDump,
       "",
       "FILEINFO",
       "File No",
       false},
      {{"--physical", "dump", "MATCH"}, Command::kDump, "", "MATCH", "", true},
      {{"load", "KEYWORD"}, Command::kLoad, "", "KEYWORD", "", false},
  };
  for (const Case& c : kCases) {
    const auto parsed = ParseCommandLine(c.args);
    // Must stop the test here: std::get<Options> below throws when the answer is a string.
    ASSERT_TRUE(std::holds_alternative<Options>(parsed))
        << testing::PrintToString(c.args) << ": " << std::get<std::string>(parsed);
    const Options& o = std::get<Options>(parsed);
    EXPECT_EQ(o.command, c.command) << testing::PrintToString(c.args);
    EXPECT_EQ(o.folder, c.folder) << testing::PrintToString(c.args);
    EXPECT_EQ(o.table, c.table) << testing::PrintToString(c.args);
    EXPECT_EQ(o.index, c.index) << testing::PrintToString(c.args);
    EXPECT_EQ(o.physical, c.physical) << testing::PrintToString(c.args);
  }
}

// --index and --physical ask for different orders, so dump refuses them together; load refuses
// --physical altogether.
TEST(CommandLine, RefusedForms) {
  const std::vector<std::string> kCases[] = {
      {},
      {"-C", "d"},
      {"-C"},
      {"dump"},
      {"load"},
      {"summary", "FILEINFO"},
      {"dump", "XREF", "extra"},
      {"dump", "XREF", "--index"},
      {"dump", "XREF", "--index", "Key - File", "--physical"},
      {"load", "XREF", "--physical"},
      {"check", "--verbose"},
      {"vacuum"},
  };
  for (const std::vector<std::string>& args : kCases) {
    EXPECT_TRUE(std::holds_alternative<std::string>(ParseCommandLine(args)))
        << testing::PrintToString(args);
  }
}

}  // namespace
}  // namespace ferrowdb
