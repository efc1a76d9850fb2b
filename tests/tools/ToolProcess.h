// Runs the built ferrowdb as a real process for the tests: arguments, text
// on standard input, and the captured standard output, standard error and
// exit status. Also a child process that holds a file's lock, as a running
// Ferrow would.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace ferrowdb {

struct ToolRun {
  int status = -1;  // exit status, or -1 when the process did not exit normally
  std::string out;
  std::string err;
};

ToolRun RunTool(const std::vector<std::string>& args, const std::string& input = "");

// A child process holding an exclusive flock on a file until destroyed.
class LockHolder {
 public:
  explicit LockHolder(const std::string& path);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  bool Holding() const { return holding_; }

 private:
  pid_t child_ = -1;
  int release_fd_ = -1;
  bool holding_ = false;
};

}  // namespace ferrowdb
