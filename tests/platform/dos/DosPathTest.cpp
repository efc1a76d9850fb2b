/*
 * Runs DOS path texts through DosPath::Parse and compares the normalised text from ToString, or
 * expects no path at all.
 */
#include <gtest/gtest.h>

#include "dos/DosPath.h"

namespace dos {
namespace {

TEST(DosPath, ParseTable) {
  struct Case {
    const char* text;
    const char* parsed;  // nullptr: refused
  };
  // A ".." may climb as far as the root but not above it: C:\DOCS\.. gives C:\, while C:\..\C\X is
  // refused although later parts follow.
  const Case cases[] = {
      {"C:\\DOCS\\README.TXT", "C:\\DOCS\\README.TXT"},
      {"c:\\docs\\readme.txt", "C:\\DOCS\\README.TXT"},
      {"C:\\", "C:\\"},
      {"C:", "C:\\"},
      {"D:/src/main.c", "D:\\SRC\\MAIN.C"},
      {"C:\\DOCS\\\\OLD\\", "C:\\DOCS\\OLD"},
      {"C:\\.\\DOCS\\.", "C:\\DOCS"},
      {"C:\\DOCS\\..\\BIN", "C:\\BIN"},
      {"C:\\DOCS\\..", "C:\\"},
      {"C:\\..", nullptr},
      {"C:\\DOCS\\..\\..\\ETC", nullptr},
      {"C:\\..\\C\\X", nullptr},
      {"C:DOCS", nullptr},
      {"\\DOCS", nullptr},
      {"DOCS\\README.TXT", nullptr},
      {"1:\\X", nullptr},
      {"C:\\A|B", nullptr},
      {"C:\\A\nB", nullptr},
      {"C:\\D:X", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<DosPath> p = DosPath::Parse(c.text);
    if (!c.parsed) {
      EXPECT_FALSE(p.has_value()) << c.text;
    } else {
      // Must be an ASSERT, since the next line dereferences p.
      ASSERT_TRUE(p.has_value()) << c.text;
      EXPECT_EQ(p->ToString(), c.parsed) << c.text;
    }
  }
}

}  // namespace
}  // namespace dos
