// The built ferrow program as a child process in a folder of the test's
// choosing, run headless with its script on a pipe and its screen answers
// and standard error read back.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace shell_test {

class ProgramProcess {
 public:
  // extraEnv: NAME=VALUE entries that replace or join the test's own.
  ProgramProcess(const std::string& binary, const std::string& cwd,
                 const std::vector<std::string>& extraEnv = {}) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
      posix_spawn_file_actions_addclose(&actions, fd);
    }
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<char*> argv = {const_cast<char*>(binary.c_str()), const_cast<char*>("--headless"),
                               nullptr};
    std::vector<std::string> envText = extraEnv;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('=') + 1);
      bool replaced = false;
      for (const std::string& extra : extraEnv) replaced = replaced || extra.rfind(name, 0) == 0;
      if (!replaced) envText.push_back(entry);
    }
    std::vector<char*> env;
    for (std::string& entry : envText) env.push_back(entry.data());
    env.push_back(nullptr);
    if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), env.data()) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    script_ = in[1];
    out_ = out[0];
    err_ = err[0];
    fcntl(out_, F_SETFL, O_NONBLOCK);
    fcntl(err_, F_SETFL, O_NONBLOCK);
  }
  ~ProgramProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {script_, out_, err_}) {
      if (fd >= 0) close(fd);
    }
  }

  bool Started() const { return pid_ > 0; }
  void Signal(int sig) const {
    if (pid_ > 0 && !exited_) kill(pid_, sig);
  }

  void Send(const std::string& lines) {
    if (script_ >= 0) (void)!write(script_, lines.data(), lines.size());
  }
  // Ends the script: the program escapes what is open and exits.
  void EndScript() {
    if (script_ >= 0) close(script_);
    script_ = -1;
  }

  // Output up to and including a line that starts with `marker`; empty when
  // it does not come within the time.
  std::string ReadUntil(const std::string& marker, int timeoutMs = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      size_t at = output_.find(marker);
      while (at != std::string::npos && at != 0 && output_[at - 1] != '\n') {
        at = output_.find(marker, at + 1);
      }
      if (at != std::string::npos) {
        size_t end = output_.find('\n', at);
        if (end != std::string::npos) {
          std::string taken = output_.substr(0, end + 1);
          output_.erase(0, end + 1);
          return taken;
        }
      }
      if (std::chrono::steady_clock::now() > until) return std::string();
      Drain(50);
    }
  }
  // The screen as the program shows it now.
  std::string Screen() {
    Send("screen\n");
    return ReadUntil("@end");
  }

  // Waits for the exit; the exit code, or -1 (killed, or still running
  // after the time).
  int Wait(int timeoutMs = 20000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!exited_) {
      int status = 0;
      pid_t r = waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        exited_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      if (std::chrono::steady_clock::now() > until) return -1;
      Drain(20);
    }
    Drain(0);
    return code_;
  }
  const std::string& Errors() {
    Drain(0);
    return errors_;
  }

 private:
  void Drain(int waitMs) {
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    poll(fds, 2, waitMs);
    char buf[4096];
    ssize_t n;
    while ((n = read(out_, buf, sizeof buf)) > 0) output_.append(buf, static_cast<size_t>(n));
    while ((n = read(err_, buf, sizeof buf)) > 0) errors_.append(buf, static_cast<size_t>(n));
  }

  pid_t pid_ = -1;
  int script_ = -1, out_ = -1, err_ = -1;
  bool exited_ = false;
  int code_ = -1;
  std::string output_, errors_;
};

}  // namespace shell_test
