/*
 * Starts child processes for the tests and gathers what they leave behind. RunProcess passes the
 * three standard streams through files in a temporary folder, so a child that writes a lot cannot
 * stall on a full pipe while the parent waits for it to end. Shell reads a pipe to its end before
 * it asks for the status, for the same reason. LockHolder forks a child and talks to it over two
 * pipes, one for "ready" and one for "let go".
 */
#include "support/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "support/TempFolder.h"

extern char** environ;

namespace testsupport {

namespace fs = std::filesystem;

std::vector<char*> ArgumentVector(const std::string& binary, std::vector<std::string>& words,
                                  const std::vector<std::string>& args) {
  words = {binary};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // All words are in place before the first pointer is taken: a vector that still grew could move
  // its strings and leave argv pointing at old memory.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return argv;
}

int ExitStatus(int wstatus) {
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  // Follows the shells' habit: a child ended by signal 9 answers 128 + 9 = 137.
  if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
  return -1;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Shell(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int rc = pclose(pipe);
  if (status != nullptr) *status = ExitStatus(rc);
  return out;
}

ProcessRun RunProcess(const std::string& binary, const std::vector<std::string>& args,
                      const fs::path& cwd, const std::string& input) {
  const TempFolder folder("ferrow-run");
  const fs::path& dir = folder.Path();
  const fs::path in = dir / "in", out = dir / "out", err = dir / "err";
  std::ofstream(in, std::ios::binary) << input;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The actions run in the order they were added, so the stream files are opened before the folder
  // changes.
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  std::vector<std::string> words;
  std::vector<char*> argv = ArgumentVector(binary, words, args);

  ProcessRun run;
  pid_t pid;
  if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    run.status = ExitStatus(wstatus);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  return run;
}

LockHolder::LockHolder(const fs::path& path) {
  int ready[2], release[2];
  if (pipe(ready) != 0) return;
  if (pipe(release) != 0) return;
  child_ = fork();
  if (child_ == 0) {
    close(ready[0]);
    // The child must drop its own copy of the write end, or its read below would never see the
    // pipe close.
    close(release[1]);
    const int fd = open(path.c_str(), O_RDWR);
    const char ok = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 1 : 0;
    (void)!write(ready[1], &ok, 1);
    char byte;
    while (read(release[0], &byte, 1) > 0) {
    }
    // Leaves without running the exit handlers or flushing the stdio buffers copied from the
    // parent.
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  release_ = release[1];
  char ok = 0;
  // Blocks until the child has tried the lock, so the answer is settled when the constructor
  // returns.
  holding_ = read(ready[0], &ok, 1) == 1 && ok == 1;
  close(ready[0]);
}

LockHolder::~LockHolder() {
  // Closing the pipe ends the child's read loop; waiting first would hang.
  if (release_ >= 0) close(release_);
  if (child_ > 0) waitpid(child_, nullptr, 0);
}

}  // namespace testsupport
