/*
 * Starts child processes for the tests and collects what they leave behind. RunTool ties the
 * tool's three standard streams to files in a temporary folder, waits for it to end and then reads
 * the files back, so output of any length cannot block the child as a full pipe would. LockHolder
 * forks a child that takes an exclusive flock and talks to it over two pipes: one reports whether
 * the lock was taken, the other keeps the child waiting until the destructor closes it.
 */
#include "ToolProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/TempFolder.h"

extern char** environ;

namespace ferrowdb {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

ToolRun RunTool(const std::vector<std::string>& args, const std::string& input) {
  const testsupport::TempFolder folder("ferrowdb-run");
  const std::string dir = folder.path();
  const std::string inPath = dir + "/in", outPath = dir + "/out", errPath = dir + "/err";
  // The temporary stream closes at the end of this statement, so the input is on disk before the
  // child opens it.
  std::ofstream(inPath, std::ios::binary) << input;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> words{FERROWDB_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers reach into words, which must not grow or change from here until the spawn.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  ToolRun run;
  pid_t pid;
  if (posix_spawn(&pid, FERROWDB_PATH, &actions, nullptr, argv.data(), environ) == 0) {
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    // A failed spawn or death by a signal leaves status at its ToolRun default.
    if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = Slurp(outPath);
  run.err = Slurp(errPath);
  return run;
}

LockHolder::LockHolder(const std::string& path) {
  int ready[2], release[2];
  if (pipe(ready) != 0) return;
  if (pipe(release) != 0) return;
  child_ = fork();
  if (child_ == 0) {
    close(ready[0]);
    // While the child kept its own copy of this write end, its read below would never see end of
    // file.
    close(release[1]);
    const int fd = open(path.c_str(), O_RDWR);
    const char ok = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 1 : 0;
    (void)!write(ready[1], &ok, 1);
    char byte;
    while (read(release[0], &byte, 1) > 0) {
    }
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  release_fd_ = release[1];
  char ok = 0;
  // Blocks until the child has tried for the lock; if it dies first, the read returns 0 and
  // holding_ becomes false.
  holding_ = read(ready[0], &ok, 1) == 1 && ok == 1;
  close(ready[0]);
}

LockHolder::~LockHolder() {
  // Closing comes before waiting, because the child exits only once this pipe ends.
  if (release_fd_ >= 0) close(release_fd_);
  if (child_ > 0) waitpid(child_, nullptr, 0);
}

}  // namespace ferrowdb
