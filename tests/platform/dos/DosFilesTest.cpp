#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "TempFolder.h"
#include "dos/DirSearch.h"
#include "dos/DosFiles.h"
#include "dos/DriveMap.h"

namespace dos {
namespace {

using testing::ProfileScope;
using testing::TempFolder;

std::string ReadAll(const std::string& dosPath) {
  DosFile f = OpenDosFileForRead(dosPath);
  if (!f) return "<cannot open>";
  std::string text;
  for (int c; (c = fgetc(f.get())) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c_ = tmp_.MakeFolder("c");
    tmp_.MakeFolder("outside");
    tmp_.Write("outside/secret.txt", "outside");
    profile_ = std::make_unique<ProfileScope>(tmp_, "[Drives]\nC=" + c_ + "\n");
    tmp_.MakeFolder("c/Project Files");
    tmp_.MakeFolder("c/Project Files/src");
    tmp_.Write("c/Project Files/src/main program.c", "int main;");
    tmp_.Write("c/Project Files/readme.txt", "read me");
    tmp_.Write("c/README.TXT", "upper");
    tmp_.Write("c/data\r\nx.bin", "\x00\xFF\n\x1A", 4);
    symlink("../outside", (c_ + "/escape").c_str());
    // Links to files: out of the drive (directly, through another link,
    // by an absolute path), and inside it (relative, absolute).
    symlink("../outside/secret.txt", (c_ + "/linked.txt").c_str());
    symlink("linked.txt", (c_ + "/hop.txt").c_str());
    symlink((tmp_.Host("outside/secret.txt")).c_str(), (c_ + "/absout.txt").c_str());
    symlink("README.TXT", (c_ + "/inside.txt").c_str());
    symlink((c_ + "/Project Files/readme.txt").c_str(), (c_ + "/absin.txt").c_str());
    mkfifo((c_ + "/pipe").c_str(), 0644);
  }

  std::string Alias(const std::string& searchSpec) {
    DirSearch s;
    return s.First(searchSpec, kAttrDirectory) == 0 ? s.entry().name : "<none>";
  }

  TempFolder tmp_;
  std::string c_;
  std::unique_ptr<ProfileScope> profile_;
};

TEST_F(DosFilesTest, ResolvesAliasesAndUpperCaseNames) {
  std::string folder = Alias("C:\\PROJEC~*");
  std::string file = Alias("C:\\" + folder + "\\SRC\\MAINPR~*.C");
  ASSERT_NE(folder, "<none>");
  ASSERT_NE(file, "<none>");
  struct Case {
    std::string dos;
    std::string host;  // relative to the drive; empty: does not resolve
  };
  const Case cases[] = {
      {"C:\\README.TXT", "/README.TXT"},
      {"c:\\readme.txt", "/README.TXT"},
      {"C:\\" + folder + "\\README.TXT", "/Project Files/readme.txt"},
      {"C:\\" + folder + "\\SRC\\" + file, "/Project Files/src/main program.c"},
      {"C:\\" + folder + "\\SRC\\..\\README.TXT", "/Project Files/readme.txt"},
      {"C:\\" + folder, "/Project Files"},
      {"C:\\", ""},
      {"C:\\PROJECT FILES\\README.TXT", "-"},  // the long name is not a DOS name
      {"C:\\NOSUCH.TXT", "-"},
      {"C:\\ESCAPE\\SECRET.TXT", "-"},  // a link to a folder is not entered
      {"C:\\ESCAPE", "-"},
      {"C:\\..\\OUTSIDE\\SECRET.TXT", "-"},
      {"C:\\" + folder + "\\..\\..\\OUTSIDE\\SECRET.TXT", "-"},
      {"C:\\LINKED.TXT", "-"},  // a link out of the drive is passed over
      {"C:\\HOP.TXT", "-"},
      {"C:\\ABSOUT.TXT", "-"},
      {"C:\\INSIDE.TXT", "/inside.txt"},  // a link to a file of the drive is that file
      {"C:\\ABSIN.TXT", "/absin.txt"},
      {"C:\\PIPE", "-"},
      {"D:\\README.TXT", "-"},  // not mapped
  };
  for (const Case& c : cases) {
    std::optional<std::string> host = DosToHostPath(c.dos);
    if (c.host == "-") {
      EXPECT_FALSE(host.has_value()) << c.dos << " -> " << host.value_or("");
    } else {
      EXPECT_EQ(host.value_or("<none>"), c_ + c.host) << c.dos;
    }
  }
}

TEST_F(DosFilesTest, OpensRegularFilesOnlyAndReadsRawBytes) {
  EXPECT_EQ(ReadAll("C:\\README.TXT"), "upper");
  EXPECT_EQ(ReadAll("C:\\INSIDE.TXT"), "upper");
  EXPECT_EQ(ReadAll("C:\\ABSIN.TXT"), "read me");
  std::string alias = Alias("C:\\DATA*.BIN");
  EXPECT_EQ(ReadAll("C:\\" + alias), std::string("\x00\xFF\n\x1A", 4));
  struct Case {
    const char* dos;
  };
  const Case refused[] = {{"C:\\PIPE"},
                          {"C:\\ESCAPE\\SECRET.TXT"},
                          {"C:\\NOSUCH"},
                          {"C:\\"},
                          {"C:\\..\\OUTSIDE\\SECRET.TXT"},
                          {"C:\\ESCAPE"},
                          {"C:\\LINKED.TXT"},
                          {"C:\\HOP.TXT"},
                          {"C:\\ABSOUT.TXT"}};
  for (const Case& c : refused) {
    EXPECT_EQ(OpenDosFileForRead(c.dos), nullptr) << c.dos;  // a pipe would block here
    EXPECT_FALSE(DosFileExists(c.dos)) << c.dos;
  }
  EXPECT_TRUE(DosFileExists("C:\\README.TXT"));
  EXPECT_TRUE(DosFileExists("C:\\INSIDE.TXT"));
  // The directory search passes the links out of the drive over, as it
  // passes over hidden entries, and delivers the ones inside.
  std::set<std::string> listed;
  DirSearch search;
  for (int r = search.First("C:\\*.*", 0); r == 0; r = search.Next())
    listed.insert(search.entry().name);
  EXPECT_EQ(listed.count("INSIDE.TXT"), 1u);
  EXPECT_EQ(listed.count("ABSIN.TXT"), 1u);
  EXPECT_EQ(listed.count("LINKED.TXT"), 0u);
  EXPECT_EQ(listed.count("HOP.TXT"), 0u);
  EXPECT_EQ(listed.count("ABSOUT.TXT"), 0u);
}

TEST_F(DosFilesTest, ExistenceFollowsTheDisk) {
  EXPECT_TRUE(DosFileExists("C:\\README.TXT"));
  unlink((c_ + "/README.TXT").c_str());
  EXPECT_FALSE(DosFileExists("C:\\README.TXT"));
  tmp_.Write("c/readme.txt", "lower");  // same DOS name, another host spelling
  EXPECT_EQ(ReadAll("C:\\README.TXT"), "lower");
}

TEST_F(DosFilesTest, ListingOfASettledFolderIsReusedUntilItChanges) {
  tmp_.MakeFolder("c/old");
  tmp_.Write("c/old/first.txt", "1");
  usleep(2100000);  // a folder is kept only once it has settled for two seconds
  EXPECT_EQ(ReadAll("C:\\OLD\\FIRST.TXT"), "1");  // lists the folder and keeps the listing
  tmp_.Write("c/old/second.txt", "2");            // the folder's times move on
  EXPECT_EQ(ReadAll("C:\\OLD\\SECOND.TXT"), "2");
  EXPECT_EQ(ReadAll("C:\\OLD\\FIRST.TXT"), "1");
}

TEST(DriveMapTest, ProfileSectionOrHome) {
  TempFolder tmp;
  setenv("HOME", "/home/someone", 1);
  {
    ProfileScope scope(tmp, "[Intl]\niTime=1\n");
    EXPECT_EQ(DriveMap::Current().Root('C'), "/home/someone");
    EXPECT_EQ(DriveMap::Current().Root('D'), "");
  }
  {
    ProfileScope scope(tmp, "[drives]\nd=/mnt/d\nE = ~/e\nCC=/bad\n1=/bad\nF=\n");
    const DriveMap& map = DriveMap::Current();
    EXPECT_EQ(map.Root('C'), "");  // the section names every drive there is
    EXPECT_EQ(map.Root('D'), "/mnt/d");
    EXPECT_EQ(map.Root('d'), "/mnt/d");
    EXPECT_EQ(map.Root('E'), "/home/someone/e");
    EXPECT_EQ(map.Root('F'), "");
    EXPECT_EQ(map.Root('1'), "");
  }
}

}  // namespace
}  // namespace dos
