// Real processes for the tests: a program run with arguments, text on its
// standard input, and its standard output, standard error and exit status
// captured; a shell command line and its standard output; and a child
// process that holds a file's lock, as a running Ferrow holds its tables.
//
// What a run captures is the caller's; a LockHolder owns its child and ends
// it when it goes.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessRun {
  int status = -1;  // exit status; 128 + n when ended by signal n; -1 when it did not start
  std::string out;
  std::string err;
};

// Runs binary with args in folder cwd (empty: this process's), standard
// input from input, and waits for it to end.
ProcessRun RunProcess(const std::string& binary, const std::vector<std::string>& args,
                      const std::filesystem::path& cwd = {}, const std::string& input = "");

// Runs command with /bin/sh and answers its standard output; *status (when
// given) gets its status as RunProcess answers it.
std::string Shell(const std::string& command, int* status = nullptr);

// The argument vector of binary with args for posix_spawn; words keeps the
// texts it points into.
std::vector<char*> ArgumentVector(const std::string& binary, std::vector<std::string>& words,
                                  const std::vector<std::string>& args);
// The status a run answers for a waitpid status.
int ExitStatus(int wstatus);

// A child process holding an exclusive flock on a file until destroyed.
class LockHolder {
 public:
  explicit LockHolder(const std::filesystem::path& path);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  bool Holding() const { return holding_; }

 private:
  pid_t child_ = -1;
  int release_ = -1;
  bool holding_ = false;
};

// The whole content of a file ("" when it cannot be read).
std::string ReadFile(const std::filesystem::path& path);

}  // namespace testsupport
