// The built program as the user starts it (headless, in a temporary folder):
// the files of a first start, a restart that rebuilds the CONTROL index and
// keeps the settings, and the two ways a second start ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "CatalogueFiles.h"
#include "ProgramProcess.h"
#include "ShellFixture.h"
#include "dos/InstanceRegistry.h"

namespace shell_test {
namespace {

constexpr const char* kAllFiles[] = {"CONTROL.DTA", "CONTROL.DTX", "FILEINFO.DTA", "FILEINFO.DTX",
                                     "KEYWORD.DTA", "KEYWORD.DTX", "XREF.DTA",     "XREF.DTX",
                                     "MATCH.DTA",   "MATCH.DTX"};
// The settings record's place in CONTROL.DTA: after the header and the
// record's status word.
constexpr size_t kSettings = 1024 + 2;

class ProgramTest : public ::testing::Test {
 public:
  // Starts, checks the main window is up, exits through File > Exit.
  int StartAndExit(const std::string& extraScript = "") {
    ProgramProcess program(FERROW_BINARY, folder.Cwd().string());
    EXPECT_TRUE(program.Started());
    const std::string screen = program.Screen();
    EXPECT_NE(screen.find("Ferrow"), std::string::npos) << screen;
    if (!extraScript.empty()) program.Send(extraScript);
    program.Send("command 24340\n");
    return program.Wait();
  }

  TempFolder folder;
};

TEST_F(ProgramTest, FirstStartCreatesEveryFileWithTheDefaultSettings) {
  ASSERT_EQ(StartAndExit(), 0);
  for (const char* name : kAllFiles)
    EXPECT_TRUE(std::filesystem::exists(folder.Cwd() / name)) << name;

  const std::vector<uint8_t> dta = ReadBytes(folder.Cwd() / "CONTROL.DTA");
  ASSERT_EQ(dta.size(), 1024u + 1544u);
  EXPECT_EQ(dta[0] | dta[1] << 8, 1544) << "slot size";
  EXPECT_EQ(dta[1024] | dta[1025] << 8, 0) << "record in use";
  const uint8_t* r = dta.data() + kSettings;
  EXPECT_EQ(r[0] | r[1] << 8, 0) << "Key";
  EXPECT_EQ(r[2] | r[3] << 8, 101) << "Tag";
  EXPECT_STREQ(reinterpret_cast<const char*>(r + 4), "C");
  EXPECT_EQ(r[15], 0) << "no Auto Scan specs";
  EXPECT_EQ(r[159], 0) << "no No Scan specs";
  EXPECT_EQ(r[303] | r[304] << 8, 4) << "MinKeyLength";
  EXPECT_EQ(Int32At(dta, kSettings + 305), 0) << "NextFileNo";
  EXPECT_EQ(Int32At(dta, kSettings + 309), 0) << "NextKeyNo";
  EXPECT_STREQ(reinterpret_cast<const char*>(r + 313), "NOTEPAD.EXE");
  EXPECT_STREQ(reinterpret_cast<const char*>(r + 390), "ABCDEFGHIJKLMNOPQRSTUVWXYZ_1234567890");

  ExpectControlIndexWritten(folder.Cwd());
}

TEST_F(ProgramTest, RestartRebuildsTheControlIndexAndKeepsTheSettings) {
  ASSERT_EQ(StartAndExit(), 0);
  // Settings of a run before, and an index file that is of no use.
  std::vector<uint8_t> dta = ReadBytes(folder.Cwd() / "CONTROL.DTA");
  std::memcpy(dta.data() + kSettings + 4, "DE\0", 3);
  dta[kSettings + 303] = 7;
  std::ofstream(folder.Cwd() / "CONTROL.DTA", std::ios::binary)
      .write(reinterpret_cast<const char*>(dta.data()), static_cast<std::streamsize>(dta.size()));
  std::ofstream(folder.Cwd() / "CONTROL.DTX", std::ios::binary) << std::string(3000, 'Z');

  ProgramProcess program(FERROW_BINARY, folder.Cwd().string());
  program.Send("command 101\n");
  const std::string setup = program.Screen();
  EXPECT_NE(setup.find("General Setup"), std::string::npos) << setup;
  EXPECT_NE(setup.find("DE"), std::string::npos) << setup;
  program.Send("key Esc\ncommand 24340\n");
  ASSERT_EQ(program.Wait(), 0);

  EXPECT_EQ(ReadBytes(folder.Cwd() / "CONTROL.DTA"), dta);
  ExpectControlIndexWritten(folder.Cwd());
}

TEST_F(ProgramTest, SecondStartBringsTheRunningOneForward) {
  ProgramProcess first(FERROW_BINARY, folder.Cwd().string());
  ASSERT_NE(first.Screen().find("Ferrow"), std::string::npos);

  const std::filesystem::path elsewhere = folder.Path() / "second";
  std::filesystem::create_directories(elsewhere);
  ProgramProcess second(FERROW_BINARY, elsewhere.string());
  EXPECT_EQ(second.Wait(), 0);
  EXPECT_NE(second.Errors().find("already running"), std::string::npos) << second.Errors();
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << "the second start opens no tables";

  // The first one rings the bell when it takes the request.
  std::string beeps;
  for (int attempt = 0; attempt < 50 && beeps != "beeps 1\n"; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    first.Send("beeps\n");
    beeps = first.ReadUntil("beeps");
  }
  EXPECT_EQ(beeps, "beeps 1\n");
  first.EndScript();
  EXPECT_EQ(first.Wait(), 0);
}

TEST_F(ProgramTest, SecondStartWhileTheFirstIsStartingSaysSoAndEnds) {
  // An instance holds the registration but does not answer yet.
  const std::filesystem::path lock = folder.Path() / "run" / "ferrow-OSGRAVEFERROW.lock";
  const int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);

  ProgramProcess second(FERROW_BINARY, folder.Cwd().string());
  const std::string screen = second.Screen();
  EXPECT_NE(screen.find("Ferrow Already Running!"), std::string::npos) << screen;
  EXPECT_NE(screen.find("System Error"), std::string::npos);
  EXPECT_NE(screen.find("(X)"), std::string::npos) << "stop icon";
  second.Send("key Enter\n");
  EXPECT_EQ(second.Wait(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(folder.Cwd())) << "no tables were opened";
  close(fd);
}

// The first start is still opening its tables (another program holds
// FILEINFO.DTA for a moment) and has no main window yet: a second start says
// that Ferrow is already running, and the first then comes up as usual.
TEST_F(ProgramTest, SecondStartWhileTheFirstOpensItsTablesSaysSoAndEnds) {
  ASSERT_EQ(StartAndExit(), 0);
  const std::filesystem::path control = folder.Cwd() / "FILEINFO.DTA";
  const int held = open(control.c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

  ProgramProcess first(FERROW_BINARY, folder.Cwd().string());
  // The first start has the application's registration once it waits on
  // the file; give it the time to get there.
  for (int attempt = 0; attempt < 100 && !dos::FindRunningInstance("FerrowApp"); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));

  const std::filesystem::path elsewhere = folder.Path() / "second";
  std::filesystem::create_directories(elsewhere);
  ProgramProcess second(FERROW_BINARY, elsewhere.string());
  const std::string screen = second.Screen();
  EXPECT_NE(screen.find("Ferrow Already Running!"), std::string::npos) << screen;
  EXPECT_NE(screen.find("System Error"), std::string::npos);
  second.Send("key Enter\n");
  EXPECT_EQ(second.Wait(), 0);
  EXPECT_EQ(second.Errors().find("brought forward"), std::string::npos) << second.Errors();
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << "the second start opens no tables";

  flock(held, LOCK_UN);
  close(held);
  const std::string started = first.Screen();
  EXPECT_NE(started.find("File  Config  Search"), std::string::npos) << started;
  first.Send("command 24340\n");
  EXPECT_EQ(first.Wait(), 0);
}

}  // namespace
}  // namespace shell_test
