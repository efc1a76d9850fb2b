/*
 * Checks lookup, listing, integer parsing and rewriting of an INI-style profile whose path comes
 * from FERROW_PROFILE. Most tests put kProfile in a temporary folder and let a ProfileScope point
 * the variable at it, then call the profile functions and compare results to the byte. The parsed
 * profile is kept in memory, so a file changed behind its back needs ReloadProfile before the
 * change is seen.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "TempFolder.h"
#include "dos/Profile.h"

namespace dos {
namespace {

using testing::ProfileScope;
using testing::TempFolder;

// The uneven blanks, the quotes, the empty value and the second txt line all matter: lookups
// depend on them, and the rewriting test expects untouched lines back exactly as spelled here.
const char kProfile[] =
    "; WIN.INI stand-in\n"
    "[Intl]\n"
    "sShortDate = dd.MM.yyyy\n"
    "iTime=1\n"
    "s1159=\"  am \"\n"
    "sTime=\n"
    "\n"
    "[extensions]\n"
    "TXT=notepad.exe ^.txt\n"
    "doc = winword.exe /n ^.doc\n"
    "txt=ignored: the first one counts\n"
    "[Numbers]\n"
    "plain=42\n"
    "negative= -7\n"
    "trailing=12abc\n"
    "word=abc\n"
    "huge=99999999999\n";

// Also checks that the returned count equals the text length, so it suits single values or an
// empty list, not a list with NULs between names. The size must not exceed the 80 bytes of buf.
std::string Get(const char* section, const char* key, const char* def, int size = 80) {
  char buf[80];
  int n = GetProfileString(section, key, def, buf, size);
  EXPECT_EQ(static_cast<size_t>(n), strlen(buf)) << section << "/" << (key ? key : "");
  return buf;
}

TEST(Profile, LooksUpValuesWithoutRegardToCase) {
  TempFolder tmp;
  ProfileScope scope(tmp, kProfile);
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    const char* want;
  };
  // Both spellings of txt get the value of the first matching line. In the last row a null default
  // for a missing key yields an empty string.
  const Case cases[] = {
      {"Intl", "sShortDate", "mm/dd/yyyy", "dd.MM.yyyy"},
      {"INTL", "SSHORTDATE", "", "dd.MM.yyyy"},
      {"Extensions", "TXT", "", "notepad.exe ^.txt"},
      {"Extensions", "txt", "", "notepad.exe ^.txt"},
      {"EXTENSIONS", "Doc", "", "winword.exe /n ^.doc"},
      {"Intl", "s1159", "am", "  am "},        // quotes keep the blanks
      {"Intl", "sTime", ":", ""},              // present but empty: not the default
      {"Intl", "s2359", "pm", "pm"},           // missing key
      {"Colors", "Window", "white", "white"},  // missing section
      {"Extensions", "XYZ", nullptr, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key, c.def), c.want) << c.key;
}

TEST(Profile, MissingFileGivesDefaults) {
  TempFolder tmp;
  // The folder "none" is not created, so there is no file to read at this path.
  setenv("FERROW_PROFILE", tmp.Host("none/profile.ini").c_str(), 1);
  ReloadProfile();
  EXPECT_EQ(Get("Intl", "sShortDate", "mm/dd/yyyy"), "mm/dd/yyyy");
  EXPECT_EQ(GetProfileInt("Intl", "iTime", 0), 0);
  EXPECT_EQ(Get("Drives", nullptr, ""), "");
  unsetenv("FERROW_PROFILE");
}

TEST(Profile, CutsToTheBuffer) {
  TempFolder tmp;
  ProfileScope scope(tmp, kProfile);
  char buf[8];
  memset(buf, 'X', sizeof buf);
  // The size includes the closing NUL: 5 leaves room for "note" and a NUL in buf[4], so buf[5]
  // must keep its X. With size 1 only the NUL fits, and a default is cut by the same rule.
  EXPECT_EQ(GetProfileString("Extensions", "TXT", "", buf, 5), 4);
  EXPECT_STREQ(buf, "note");
  EXPECT_EQ(buf[5], 'X');
  EXPECT_EQ(GetProfileString("Extensions", "TXT", "", buf, 1), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(GetProfileString("Extensions", "none", "default text", buf, 8), 7);
  EXPECT_STREQ(buf, "default");
}

TEST(Profile, ListsKeysAndSections) {
  TempFolder tmp;
  ProfileScope scope(tmp, kProfile);
  char buf[64];
  // The count includes the NUL after each name but not the extra one ending the list: "TXT" and
  // "doc" with their NULs make 8, so n + 1 takes in all 9 bytes. The repeated txt is listed once.
  int n = GetProfileString("Extensions", nullptr, "", buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n + 1), std::string("TXT\0doc\0\0", 9));
  n = GetProfileString(nullptr, nullptr, "", buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n + 1), std::string("Intl\0extensions\0Numbers\0\0", 25));
  // Cut: what fits, NUL-terminated, and a second NUL.
  memset(buf, 'X', sizeof buf);
  // Seven bytes hold "TXT", its NUL, the "d" of "doc" and two closing NULs. When cut, the count
  // leaves out both closing NULs, hence 5.
  n = GetProfileString("Extensions", nullptr, "", buf, 7);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(std::string(buf, 7), std::string("TXT\0d\0\0", 7));
  EXPECT_EQ(buf[7], 'X');
}

TEST(Profile, ReadsIntegers) {
  TempFolder tmp;
  ProfileScope scope(tmp, kProfile);
  struct Case {
    const char* key;
    int def;
    int want;
  };
  // Parsing stops at the first character that is not a digit, so 12abc gives 12. A key that exists
  // without digits gives 0 rather than the default, and a value too large is held at the int
  // maximum.
  const Case cases[] = {
      {"plain", 0, 42}, {"negative", 0, -7},     {"trailing", 0, 12},
      {"word", 5, 0},   {"huge", 0, 2147483647}, {"missing", 5, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(GetProfileInt("numbers", c.key, c.def), c.want) << c.key;
}

TEST(Profile, FollowsTheVariableAndReloads) {
  TempFolder tmp;
  // The scope puts the earlier value of the variable back at the end, so the setenv below needs no
  // undoing.
  ProfileScope scope(tmp, "[Intl]\niTime=1\n");
  EXPECT_EQ(GetProfileInt("Intl", "iTime", 0), 1);
  std::string other = tmp.Write("other.ini", "[Intl]\niTime=2\n");
  setenv("FERROW_PROFILE", other.c_str(), 1);  // a new name is seen at once
  EXPECT_EQ(GetProfileInt("Intl", "iTime", 0), 2);
  tmp.Write("other.ini", "[Intl]\niTime=3\n");
  EXPECT_EQ(GetProfileInt("Intl", "iTime", 0), 2);  // not watched...
  ReloadProfile();
  EXPECT_EQ(GetProfileInt("Intl", "iTime", 0), 3);  // ...until asked
}

TEST(Profile, WritesKeepCommentsAndOrder) {
  TempFolder tmp;
  ProfileScope scope(tmp, kProfile);
  // Replacing a value changes the first matching line only and takes the caller's spelling of the
  // key, while the section header keeps its own. A null value removes the key, and a null key
  // removes the whole section.
  ASSERT_TRUE(WriteProfileString("EXTENSIONS", "txt", "vi ^.txt"));
  ASSERT_TRUE(WriteProfileString("Extensions", "PAS", "edit ^.pas"));
  ASSERT_TRUE(WriteProfileString("Numbers", "word", nullptr));
  ASSERT_TRUE(WriteProfileString("Drives", "D", "/mnt/d"));
  ASSERT_TRUE(WriteProfileString("Intl", nullptr, nullptr));
  // No reload comes before these lookups, so the writes must have updated the profile in memory as
  // well as the file.
  EXPECT_EQ(Get("Extensions", "TXT", ""), "vi ^.txt");
  EXPECT_EQ(Get("Numbers", "word", "gone"), "gone");

  std::ifstream in(scope.path());
  std::stringstream text;
  text << in.rdbuf();
  // The blank line after sTime= belonged to [Intl] and went with it, while the comment above that
  // section stays.
  EXPECT_EQ(text.str(),
            "; WIN.INI stand-in\n"
            "[extensions]\n"
            "txt=vi ^.txt\n"
            "doc = winword.exe /n ^.doc\n"
            "txt=ignored: the first one counts\n"
            "PAS=edit ^.pas\n"
            "[Numbers]\n"
            "plain=42\n"
            "negative= -7\n"
            "trailing=12abc\n"
            "huge=99999999999\n"
            "[Drives]\n"
            "D=/mnt/d\n");
}

TEST(Profile, WriteMakesTheFolder) {
  TempFolder tmp;
  std::string path = tmp.Host("config/ferrow/profile.ini");
  setenv("FERROW_PROFILE", path.c_str(), 1);
  ReloadProfile();
  ASSERT_TRUE(WriteProfileString("Programs", "NOTEPAD.EXE", "nano"));
  // Drops what the write left in memory, so the value below must come from the file.
  ReloadProfile();
  EXPECT_EQ(Get("programs", "notepad.exe", ""), "nano");
  unsetenv("FERROW_PROFILE");
}

TEST(Profile, DefaultPathFollowsXdgConfigHome) {
  // With this variable unset the path is built from XDG_CONFIG_HOME, or from .config under HOME
  // when that is unset too.
  unsetenv("FERROW_PROFILE");
  setenv("XDG_CONFIG_HOME", "/somewhere/conf", 1);
  EXPECT_EQ(ProfilePath(), "/somewhere/conf/ferrow/profile.ini");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(ProfilePath(), "/home/someone/.config/ferrow/profile.ini");
}

}  // namespace
}  // namespace dos
