/*
 * Checks how a path is turned into one printable line, how UTF-8 is recognised and how bytes are
 * written as hex.
 */
#include <gtest/gtest.h>

#include "cli/PathText.h"

namespace cli {
namespace {

TEST(PathText, LinePathQuotesOnlyWhatWouldBreakALine) {
  struct Case {
    std::string path, line;
  };
  // One byte that needs escaping puts the whole path in the $'...' form, where quotes and
  // backslashes are escaped too. A path that already begins with $' is also quoted, so it cannot
  // be mistaken for an escaped one.
  const Case kCases[] = {
      {"/home/me/read me.txt", "/home/me/read me.txt"},
      {"/a/it's \"quoted\".txt", "/a/it's \"quoted\".txt"},
      {"/a/caf\xc3\xa9.txt", "/a/caf\xc3\xa9.txt"},
      {"/a/new\nline", "$'/a/new\\nline'"},
      {"/a/tab\there", "$'/a/tab\\there'"},
      {"/a/bad\xff.txt", "$'/a/bad\\xff.txt'"},
      {"/a/it's\n", "$'/a/it\\'s\\n'"},
      {"/a/back\\slash\x01", "$'/a/back\\\\slash\\x01'"},
      {"/a/\xc3\xa9\x7f", "$'/a/\xc3\xa9\\x7f'"},
      {"/a/c1\xc2\x85", "$'/a/c1\\xc2\\x85'"},
      {"$'looks quoted'", "$'$\\'looks quoted\\''"},
  };
  for (const Case& c : kCases) EXPECT_EQ(LinePath(c.path), c.line) << c.path;
}

TEST(PathText, Utf8AndHex) {
  EXPECT_TRUE(IsUtf8("plain /x"));
  EXPECT_TRUE(IsUtf8("caf\xc3\xa9"));
  EXPECT_FALSE(IsUtf8("caf\xe9"));
  EXPECT_FALSE(IsUtf8("\xc3"));
  EXPECT_EQ(HexBytes(std::string("/a\xff\n", 4)), "2f61ff0a");
}

}  // namespace
}  // namespace cli
