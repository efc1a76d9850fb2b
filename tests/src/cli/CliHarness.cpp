/*
 * Runs a program on a pseudo-terminal and prepares the folders and the environment the command
 * line's tests work in. SetUp puts everything below one temporary root and sets the variables that
 * children inherit, so it has to come before the first run. RunOnTerminal collects what the child
 * shows, signals it at a marker if asked to, and reads its standard output from a file once the
 * child has been waited for. The remaining helpers write input files and settings, and copy or
 * compare catalogue files by name.
 */
#include "CliHarness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

extern char** environ;

namespace cli_test {

namespace fs = std::filesystem;

const char* const kCatalogueFiles[10] = {
    "CONTROL.DTA", "CONTROL.DTX", "FILEINFO.DTA", "FILEINFO.DTX", "KEYWORD.DTA",
    "KEYWORD.DTX", "XREF.DTA",    "XREF.DTX",     "MATCH.DTA",    "MATCH.DTX"};

// An end at the very end adds no empty line, one in the middle does: "a\nb\n" gives a and b,
// "a\n\nb" gives a, an empty line and b. Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text, char end) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t stop = text.find(end, start);
    if (stop == std::string::npos) stop = text.size();
    lines.push_back(text.substr(start, stop - start));
    start = stop + 1;
  }
  return lines;
}

Outcome RunOnTerminal(const std::string& binary, const std::vector<std::string>& args,
                      const fs::path& cwd, const std::string& marker, int signal) {
  Outcome run;
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return run;
  const testsupport::TempFolder folder("ferrow-cli-tty");
  const fs::path out = folder / "out";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The actions run in this order in the child: the slave must become descriptor 2 before its own
  // descriptor is closed.
  posix_spawn_file_actions_adddup2(&actions, slave, 2);
  posix_spawn_file_actions_addclose(&actions, master);
  posix_spawn_file_actions_addclose(&actions, slave);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  std::vector<std::string> words;
  std::vector<char*> argv = testsupport::ArgumentVector(binary, words, args);
  pid_t pid;
  const bool started =
      posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // While this process held the slave open, it would count as a writer, and read would not report
  // the end after the child is gone.
  close(slave);

  if (started) {
    bool signalled = signal == 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      pollfd fd = {master, POLLIN, 0};
      // The wait is short so that the time limit is checked even when the child writes nothing.
      if (poll(&fd, 1, 50) > 0) {
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // every writer is gone
        run.err.append(buffer, static_cast<size_t>(n));
      }
      // The search covers all the text so far, so a marker split between two reads is found.
      if (!signalled && run.err.find(marker) != std::string::npos) {
        kill(pid, signal);
        signalled = true;
      }
      if (std::chrono::steady_clock::now() > until) {
        kill(pid, SIGKILL);
        break;
      }
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    run.status = testsupport::ExitStatus(wstatus);
  }
  close(master);
  run.out = ReadFile(out);
  return run;
}

void CliFixture::SetUp() {
  root_ = std::make_unique<testsupport::TempFolder>("ferrow-cli");
  for (const char* sub : {"disk", "cat", "run"}) fs::create_directories(Root() / sub);
  fs::permissions(Root() / "run", fs::perms::owner_all);
  std::ofstream(Root() / "profile.ini") << "[Drives]\nC=" << Disk().string() << "\n";
  // setenv copies its value, so the temporary path may go.
  setenv("FERROW_PROFILE", (Root() / "profile.ini").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (Root() / "run").c_str(), 1);
}

void CliFixture::TearDown() {
  root_.reset();
}

void CliFixture::Write(const std::string& relative, const std::string& bytes) const {
  const fs::path path = Disk() / relative;
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

void CliFixture::Configure(const std::string& autoScan, const std::string& noScan) const {
  const Outcome run = Ferrow({"settings", "--drives", "C", "--auto", autoScan, "--noscan", noScan});
  ASSERT_EQ(run.status, 0) << run.err;
}

void CliFixture::CopyCatalogue(const fs::path& dest) const {
  fs::create_directories(dest);
  for (const char* name : kCatalogueFiles) {
    // Files not made yet are skipped; what dest has beyond these names stays.
    if (fs::exists(Cat() / name)) {
      fs::copy_file(Cat() / name, dest / name, fs::copy_options::overwrite_existing);
    }
  }
}

void CliFixture::ExpectSameCatalogue(const fs::path& a, const fs::path& b,
                                     const std::vector<std::string>& names) const {
  for (const std::string& name : names) {
    ASSERT_TRUE(fs::exists(a / name)) << a / name;
    ASSERT_TRUE(fs::exists(b / name)) << b / name;
    // Compared inside EXPECT_TRUE so that a difference prints the name, not two binary files.
    EXPECT_TRUE(ReadFile(a / name) == ReadFile(b / name)) << name << " differs";
  }
}

}  // namespace cli_test
