// How the built program ends when it is not asked through its menu:
// SIGHUP, SIGTERM and SIGINT, idle, in a dialog and in the middle of a scan,
// end it the way File > Exit does (indexes written back and marked clean,
// settings saved) with the status 128 + the signal; a kill in the middle of
// a file leaves that file to the next Log, which indexes it whole; a fatal
// store error in a scripted run shows its box and ends with the tables
// closed, without an abort or a sanitizer report.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "CatalogueFiles.h"
#include "ProgramProcess.h"
#include "ShellFixture.h"
#include "support/Process.h"

namespace shell_test {
namespace {

constexpr const char* kIndexFiles[] = {"CONTROL.DTX", "FILEINFO.DTX", "KEYWORD.DTX", "XREF.DTX",
                                       "MATCH.DTX"};
constexpr size_t kDirtyMarkOffset = 1020;

using testsupport::Shell;

size_t Lines(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// Waits until the file has grown to at least size bytes.
bool WaitForSize(const std::filesystem::path& file, uintmax_t size, int timeoutMs = 30000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < until) {
    std::error_code ec;
    if (std::filesystem::file_size(file, ec) >= size && !ec) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

class ProgramEndTest : public ::testing::Test {
 protected:
  std::string Ferrowdb(const std::string& args, int* status = nullptr) {
    return Shell("cd '" + folder.Cwd().string() + "' && '" FERROWDB_BINARY "' " + args + " 2>&1",
                 status);
  }
  // Every index file written back and marked clean: the next start
  // rebuilds none of them.
  void ExpectIndexesClean() {
    for (const char* name : kIndexFiles) {
      const std::vector<uint8_t> dtx = ReadBytes(folder.Cwd() / name);
      ASSERT_GE(dtx.size(), 2048u) << name;
      EXPECT_EQ(Int32At(dtx, kDirtyMarkOffset), 0) << name << " left marked dirty";
    }
    int status = -1;
    const std::string check = Ferrowdb("check", &status);
    EXPECT_EQ(status, 0) << check;
  }
  // Auto Scan set to TXT through its dialog.
  static void ScanTextFiles(ProgramProcess& program) {
    program.Send("command 102\ntext TXT\nkey Enter\n");
    ASSERT_EQ(program.Screen().find("File Specifications"), std::string::npos);
  }
  void MakeDisk(int files, int linesEach) {
    for (int i = 0; i < files; ++i) {
      std::ofstream out(folder.Path() / "disk" / ("note" + std::to_string(i) + ".txt"));
      for (int l = 0; l < linesEach; ++l) out << "alpha beta word" << i << " line" << l << "\n";
    }
  }
  // Logs the disk again to its end and exits through the menu.
  void LogToTheEndAndExit() {
    ProgramProcess program(FERROW_BINARY, folder.Cwd().string());
    program.Send("command 104\n");
    std::string screen;
    for (int i = 0; i < 600 && screen.find("Completed Scan") == std::string::npos; ++i) {
      screen = program.Screen();
    }
    ASSERT_NE(screen.find("Completed Scan"), std::string::npos) << screen;
    program.Send("key Enter\ncommand 24340\n");
    ASSERT_EQ(program.Wait(), 0);
  }

  TempFolder folder;
};

enum class When { kIdle, kInADialog, kDuringAScan };

TEST_F(ProgramEndTest, TerminationSignalsEndTheRunAsExitDoes) {
  struct Case {
    int sig;
    When when;
  };
  const Case cases[] = {
      {SIGHUP, When::kIdle},        {SIGTERM, When::kIdle},        {SIGINT, When::kIdle},
      {SIGHUP, When::kInADialog},   {SIGTERM, When::kInADialog},   {SIGINT, When::kInADialog},
      {SIGHUP, When::kDuringAScan}, {SIGTERM, When::kDuringAScan}, {SIGINT, When::kDuringAScan}};
  constexpr int kFiles = 1500;
  MakeDisk(kFiles, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "signal " << c.sig << ", case " << static_cast<int>(c.when));
    for (const auto& entry : std::filesystem::directory_iterator(folder.Cwd())) {
      std::filesystem::remove(entry.path());
    }
    ProgramProcess program(FERROW_BINARY, folder.Cwd().string());
    ASSERT_NE(program.Screen().find("Ferrow"), std::string::npos);
    if (c.when == When::kInADialog) {
      program.Send("command 101\n");
      ASSERT_NE(program.Screen().find("General Setup"), std::string::npos);
    }
    if (c.when == When::kDuringAScan) {
      ScanTextFiles(program);
      program.Send("command 104\n");
      // Data records reach the disk at once: the scan is well under way.
      ASSERT_TRUE(WaitForSize(folder.Cwd() / "FILEINFO.DTA", 1024 + 199 * 100));
    }
    program.Signal(c.sig);
    ASSERT_EQ(program.Wait(), 128 + c.sig) << program.Errors();
    EXPECT_EQ(program.Errors().find("runtime error"), std::string::npos) << program.Errors();
    ExpectIndexesClean();
    if (c.when != When::kDuringAScan) continue;

    // What was recorded stays, and the counters reached the settings.
    const size_t recorded = Lines(Ferrowdb("dump FILEINFO"));
    EXPECT_GT(recorded, 0u);
    EXPECT_LT(recorded, static_cast<size_t>(kFiles));
    EXPECT_NE(Ferrowdb("dump CONTROL").find("\"NextFileNo\":" + std::to_string(recorded)),
              std::string::npos);
  }
  // The next Log goes on to the end.
  LogToTheEndAndExit();
  EXPECT_EQ(Lines(Ferrowdb("dump FILEINFO")), static_cast<size_t>(kFiles));
  ExpectIndexesClean();
}

// A signal while the indexes of a table are rebuilt at start-up (its index
// file was missing): the run ends with 128 + the signal, the half-built index
// file keeps its dirty mark, and the next start builds it again in full.
TEST_F(ProgramEndTest, ASignalDuringTheRebuildAtStartLeavesItToTheNextStart) {
  constexpr int kRecords = 120000;
  {
    std::ofstream lines(folder.Path() / "xref.jsonl");
    for (int i = 0; i < kRecords; ++i) lines << "{\"FileNo\":" << i << ",\"KeyNo\":" << i << "}\n";
  }
  int status = -1;
  Ferrowdb("load XREF < '" + (folder.Path() / "xref.jsonl").string() + "'", &status);
  ASSERT_EQ(status, 0);
  std::filesystem::remove(folder.Cwd() / "XREF.DTX");
  {
    ProgramProcess program(FERROW_BINARY, folder.Cwd().string());
    ASSERT_TRUE(WaitForSize(folder.Cwd() / "XREF.DTX", 1));
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 128 + SIGTERM) << program.Errors();
  }
  ProgramProcess next(FERROW_BINARY, folder.Cwd().string());
  ASSERT_NE(next.Screen().find("File  Config"), std::string::npos);
  next.Send("command 24340\n");
  ASSERT_EQ(next.Wait(), 0);
  ExpectIndexesClean();
  EXPECT_EQ(Lines(Ferrowdb("dump XREF")), static_cast<size_t>(kRecords));
}

// Killed (no chance to end orderly) in the middle of a large file: the next
// Log finds the file unstamped and indexes every word of it.
TEST_F(ProgramEndTest, AFileKilledHalfWayIsIndexedWholeByTheNextLog) {
  constexpr int kWords = 60000;
  {
    std::ofstream out(folder.Path() / "disk" / "big.txt");
    for (int i = 0; i < kWords; ++i) out << "word" << i << (i % 8 == 7 ? "\n" : " ");
  }
  {
    ProgramProcess program(FERROW_BINARY, folder.Cwd().string());
    ScanTextFiles(program);
    program.Send("command 104\n");
    // Cross references (10-byte slots) reach the disk as they are made.
    ASSERT_TRUE(WaitForSize(folder.Cwd() / "XREF.DTA", 1024 + 10 * 2000));
    program.Signal(SIGKILL);
    program.Wait();
  }
  const std::string before = Ferrowdb("dump XREF");
  ASSERT_LT(Lines(before), static_cast<size_t>(kWords)) << "the kill came too late";

  LogToTheEndAndExit();
  const std::string files = Ferrowdb("dump FILEINFO");
  ASSERT_EQ(Lines(files), 1u) << files;
  const size_t at = files.find("\"FileNo\":");
  ASSERT_NE(at, std::string::npos);
  const std::string fileNo = "\"FileNo\":" + std::to_string(std::atoi(files.c_str() + at + 9));
  size_t linked = 0;
  const std::string xrefs = Ferrowdb("dump XREF");
  for (size_t p = xrefs.find(fileNo); p != std::string::npos; p = xrefs.find(fileNo, p + 1)) {
    const char next = xrefs[p + fileNo.size()];
    linked += next < '0' || next > '9';
  }
  EXPECT_EQ(linked, static_cast<size_t>(kWords));
  EXPECT_EQ(files.find("\"Size\":0,"), std::string::npos) << files;
}

// A store error at start-up in a scripted run: the box is shown and
// answered (or the script ends under it), and the program ends with the
// fatal status once the tables it had opened are closed.
TEST_F(ProgramEndTest, AFatalErrorInAScriptedRunEndsWithTheTablesClosed) {
  for (const bool answered : {true, false}) {
    SCOPED_TRACE(answered ? "box answered" : "script ended under the box");
    {
      ProgramProcess first(FERROW_BINARY, folder.Cwd().string());
      first.Send("command 24340\n");
      ASSERT_EQ(first.Wait(), 0);
    }
    // An XREF.DTA written for another record length; the tables before it
    // open, CONTROL with its index rebuilt in the cache.
    std::ofstream(folder.Cwd() / "XREF.DTA", std::ios::binary).write("\x10\x00\xff\xff\xff\xff", 6);
    ProgramProcess program(FERROW_BINARY, folder.Cwd().string());
    const std::string screen = program.Screen();
    EXPECT_NE(screen.find("System Error"), std::string::npos) << screen;
    EXPECT_NE(screen.find("XREF.DTA"), std::string::npos) << screen;
    if (answered) program.Send("key Enter\n");
    program.EndScript();
    EXPECT_EQ(program.Wait(), 1) << program.Errors();
    EXPECT_EQ(program.Errors().find("runtime error"), std::string::npos) << program.Errors();
    EXPECT_EQ(program.Errors().find("Sanitizer"), std::string::npos) << program.Errors();
    ExpectControlIndexWritten(folder.Cwd());
    std::filesystem::remove(folder.Cwd() / "XREF.DTA");
  }
}

}  // namespace
}  // namespace shell_test
