// The built ferrow (and ferrowdb) as a user runs them from a shell, for the
// command line's tests: real processes on a real catalogue folder.
//
// CliFixture makes a temporary folder with a drive folder ("disk", drive
// C), a catalogue folder ("cat", where the processes start), a profile that
// maps C to the drive folder and a runtime folder of its own, and points the
// environment of this process (inherited by every child) at them. Each run
// captures the exit status, standard output and standard error.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/Process.h"
#include "support/TempFolder.h"

namespace cli_test {

// What a run captured (status 128 + n when ended by signal n).
using Outcome = testsupport::ProcessRun;
using testsupport::LockHolder;
using testsupport::ReadFile;
// RunProcess(binary, args, cwd, input): binary with args in cwd.
using testsupport::RunProcess;

// Runs binary with standard error (and standard input and output, unless
// captured) on a pseudo-terminal; once what it writes there contains
// `marker`, sends it `signal` (0: none). out is what went to standard
// output, err what the terminal showed.
Outcome RunOnTerminal(const std::string& binary, const std::vector<std::string>& args,
                      const std::filesystem::path& cwd, const std::string& marker, int signal);

// The lines of text, each without its end.
std::vector<std::string> Lines(const std::string& text, char end = '\n');

// The ten catalogue files, in a fixed order.
extern const char* const kCatalogueFiles[10];

class CliFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Outcome Ferrow(const std::vector<std::string>& args, const std::string& input = "") const {
    return RunProcess(FERROW_BINARY, args, Cat(), input);
  }
  Outcome Ferrowdb(const std::vector<std::string>& args) const {
    return RunProcess(FERROWDB_BINARY, args, Cat());
  }
  // The full-screen program on its scripted screen in folder, given the
  // whole script; answers its run.
  Outcome Scripted(const std::filesystem::path& folder, const std::string& script) const {
    return RunProcess(FERROW_BINARY, {"--headless"}, folder, script);
  }

  // Writes a file below the drive folder, making folders on the way.
  void Write(const std::string& relative, const std::string& bytes) const;
  // Settings for the fixture: drive C, these extension lists.
  void Configure(const std::string& autoScan, const std::string& noScan) const;

  const std::filesystem::path& Root() const { return root_->Path(); }
  std::filesystem::path Disk() const { return Root() / "disk"; }
  std::filesystem::path Cat() const { return Root() / "cat"; }
  // A copy of the catalogue folder's files at dest (made).
  void CopyCatalogue(const std::filesystem::path& dest) const;
  // Every catalogue file of both folders is byte for byte the same.
  void ExpectSameCatalogue(const std::filesystem::path& a, const std::filesystem::path& b,
                           const std::vector<std::string>& names) const;

 private:
  std::unique_ptr<testsupport::TempFolder> root_;
};

}  // namespace cli_test
