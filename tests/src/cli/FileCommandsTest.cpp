// ferrow show, edit and open: one file named by its host path or its DOS
// path, as the File Maintenance dialog shows, saves and launches it.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "CliHarness.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

class FileCommandsTest : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    Write("docs/readme.txt", "Disk drives\n");
    Write("docs/Report for May.txt", "monthly REPORT\n");
    Write(".hidden.txt", "secret\n");
    Configure("TXT", "");
    ASSERT_EQ(Ferrow({"log"}).status, 0);
  }
};

TEST_F(FileCommandsTest, ShowFindsAFileByHostPathOrDosPath) {
  const std::string host = (Disk() / "docs" / "readme.txt").string();
  const std::vector<std::string> kNames = {
      host, "../disk/docs/readme.txt", "C:\\DOCS\\README.TXT", "c:/docs/readme.txt",
      (Disk() / "docs" / "." / ".." / "docs" / "readme.txt").string()};
  for (const std::string& name : kNames) {
    const Outcome run = Ferrow({"show", name});
    EXPECT_EQ(run.status, 0) << name << run.err;
    EXPECT_EQ(run.out.rfind("File Name: README.TXT\nDirectory: C:\\DOCS\nSize: 12\nDate/Time: ", 0),
              0u)
        << name << run.out;
    EXPECT_NE(run.out.find("\nDescription: \nKeywords: \nPath: " + host + "\n"), std::string::npos)
        << name << run.out;
  }

  // A long host name is found under its alias.
  const Outcome alias =
      Ferrow({"show", "--json", (Disk() / "docs" / "Report for May.txt").string()});
  ASSERT_EQ(alias.status, 0) << alias.err;
  const nlohmann::json entry = nlohmann::json::parse(alias.out);
  EXPECT_EQ(entry["FileName"].get<std::string>().substr(0, 7), "REPORT~");
  EXPECT_EQ(entry["Directory"], "C:\\DOCS");
  EXPECT_EQ(entry["Path"], (Disk() / "docs" / "Report for May.txt").string());
  EXPECT_EQ(entry["Keywords"], nlohmann::json::array());
  EXPECT_EQ(entry["Size"], 15);
}

TEST_F(FileCommandsTest, ShowSaysWhyAFileCannotBeShown) {
  struct Case {
    std::string path;
    int status;
    std::string err;
  };
  const Case kCases[] = {
      {"C:\\DOCS\\NOPE.TXT", 1, "ferrow: C:\\DOCS\\NOPE.TXT is not in the catalogue\n"},
      {(Disk() / "docs" / "gone.txt").string(), 1,
       "ferrow: C:\\DOCS\\GONE.TXT is not in the catalogue\n"},
      {(Disk() / ".hidden.txt").string(), 2,
       "ferrow: .hidden.txt is hidden: names that begin with a dot are never catalogued\n"},
      {"/etc/passwd", 2, "ferrow: /etc/passwd lies in no drive of the profile's [Drives]\n"},
      {Disk().string(), 2, "ferrow: " + Disk().string() + " is a drive's folder, not a file\n"},
      {"C:\\..\\X.TXT", 2, "ferrow: not a DOS path of a file: C:\\..\\X.TXT\n"},
      {(Disk() / "docs" / "Gone for good.txt").string(), 2,
       "ferrow: Gone for good.txt is not on disk, so its 8.3 name is unknown: give its DOS "
       "path\n"},
  };
  for (const Case& c : kCases) {
    const Outcome run = Ferrow({"show", c.path});
    EXPECT_EQ(run.status, c.status) << c.path;
    EXPECT_EQ(run.err, c.err) << c.path;
    EXPECT_EQ(run.out, "") << c.path;
  }
}

}  // namespace
}  // namespace cli_test
