/*
 * Checks that AbbreviatePath returns paths of up to 36 characters whole and cuts a longer one to
 * 36.
 */
#include <gtest/gtest.h>

#include "logging/PathDisplay.h"

namespace logging {
namespace {

TEST(AbbreviatePathTest, ShortPathsWholeLongOnesCut) {
  struct Case {
    const char* path;
    const char* shown;
  } cases[] = {
      {"C:\\", "C:\\"},
      {"C:\\PROJECTS\\ARCHIVE\\1993\\REP\\S.TXT", "C:\\PROJECTS\\ARCHIVE\\1993\\REP\\S.TXT"},
      {"C:\\PROJECTS\\ARCHIVE\\1993\\REPORTS\\SUMMARY.TXT",
       "C:\\...CHIVE\\1993\\REPORTS\\SUMMARY.TXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(AbbreviatePath(c.path), c.shown) << c.path;
  // The 44-character path above keeps its first 3 characters, three dots and its last 30.
  EXPECT_EQ(AbbreviatePath(std::string(37, 'A')).size(), 36u);
  EXPECT_EQ(AbbreviatePath(std::string(36, 'A')), std::string(36, 'A'));
}

}  // namespace
}  // namespace logging
