#include "dos/WinExec.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/CommandLine.h"
#include "dos/DosFiles.h"
#include "dos/DosPath.h"
#include "dos/DriveMap.h"
#include "dos/Profile.h"
#include "dos/ShortNames.h"

extern char** environ;

namespace dos {
namespace {

TerminalHook& Hook() {
  static TerminalHook hook;
  return hook;
}

std::vector<pid_t>& Running() {
  static std::vector<pid_t> pids;
  return pids;
}

bool LooksLikeDosPath(const std::string& word) {
  if (word.size() < 3 || word[1] != ':' || (word[2] != '\\' && word[2] != '/')) return false;
  char c = word[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string LastDosComponent(const std::string& word) {
  size_t cut = word.find_last_of("\\/:");
  return cut == std::string::npos ? word : word.substr(cut + 1);
}

// The words the program word stands for, from [Programs] or the editor
// default; nothing when it stands for itself.
std::optional<std::vector<std::string>> MapProgram(const std::string& program) {
  const ProfileFile& profile = CurrentProfile();
  std::string last = LastDosComponent(program);
  for (const std::string& key : {program, last}) {
    if (key.empty()) continue;
    if (std::optional<std::string_view> value = profile.Value("Programs", key)) {
      std::vector<std::string> words = SplitCommandLine(*value);
      if (!words.empty()) return words;
    }
  }
  if (UpperAscii(last) == "NOTEPAD.EXE" || UpperAscii(last) == "NOTEPAD") {
    for (const char* var : {"VISUAL", "EDITOR"}) {
      const char* editor = getenv(var);
      if (!editor || !*editor) continue;
      std::vector<std::string> words = SplitCommandLine(editor);
      if (!words.empty()) return words;
    }
    return std::vector<std::string>{"vi"};
  }
  return std::nullopt;
}

// Host form of one argument; nothing when the launch must not go ahead.
std::optional<std::string> HostArgument(const std::string& word) {
  if (!LooksLikeDosPath(word) || DriveMap::Current().Root(word[0]).empty()) return word;
  std::optional<DosPath> path = DosPath::Parse(word);
  if (!path) return std::nullopt;
  if (std::optional<std::string> host = DosToHostPath(word)) return host;
  if (path->parts.empty()) return std::nullopt;
  std::optional<DosFolder> folder = OpenDosFolder(*path, path->parts.size() - 1);
  if (!folder) return std::nullopt;
  // Only a name that is not there at all: an entry that exists but did not
  // resolve (a link to a folder, a device) is not handed on.
  std::string leaf = LastDosComponent(word);
  struct stat st;
  if (leaf.empty() || leaf == "." || leaf == ".." ||
      FindHostName(folder->fd.get(), path->parts.back()) ||
      fstatat(folder->fd.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
    return std::nullopt;
  std::string host = folder->hostPath;
  if (host.empty() || host.back() != '/') host.push_back('/');
  return host + leaf;
}

unsigned ErrorCode(int err) {
  switch (err) {
    case ENOENT:
      return kExecFileNotFound;
    case ENOTDIR:
      return kExecPathNotFound;
    case EACCES:
    case EPERM:
      return kExecAccessDenied;
    case ENOMEM:
    case E2BIG:
      return kExecOutOfMemory;
    case ENOEXEC:
      return kExecBadFormat;
    default:
      return kExecFailed;
  }
}

bool IsRunnable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The file the program word starts, looked for as posix_spawnp would: a word
// with a slash as it stands, any other on PATH. Found before the terminal is
// handed over, so a program that is not there leaves the screen untouched.
std::optional<std::string> FindProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) {
    if (IsRunnable(program)) return program;
    return std::nullopt;
  }
  const char* path = getenv("PATH");
  std::string_view dirs = path && *path ? path : "/bin:/usr/bin";
  while (true) {
    const size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + program;
    if (IsRunnable(candidate)) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(colon + 1);
  }
}

int Spawn(const std::string& file, const std::vector<std::string>& words, pid_t* pid) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD, SIGHUP, SIGTERM,
                  SIGWINCH, SIGCONT})
    sigaddset(&defaults, sig);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  int err = posix_spawn(pid, file.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  return err;
}

}  // namespace

void SetTerminalHook(TerminalHook hook) {
  Hook() = std::move(hook);
}

int ReapLaunchedPrograms() {
  std::vector<pid_t>& pids = Running();
  std::erase_if(pids, [](pid_t pid) {
    int status;
    pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
  return static_cast<int>(pids.size());
}

unsigned WinExec(const char* cmdLine, unsigned /*showCmd*/) {
  ReapLaunchedPrograms();
  std::vector<std::string> words = SplitCommandLine(cmdLine ? cmdLine : "");
  if (words.empty() || words[0].empty()) return kExecFileNotFound;

  std::vector<std::string> argv;
  if (std::optional<std::vector<std::string>> mapped = MapProgram(words[0])) {
    argv = std::move(*mapped);
  } else {
    argv.push_back(words[0]);
  }
  for (size_t i = 1; i < words.size(); ++i) {
    std::optional<std::string> arg = HostArgument(words[i]);
    if (!arg) return kExecPathNotFound;
    argv.push_back(std::move(*arg));
  }
  // argv[0] stays the word the program was named by; the file is found here.
  std::optional<std::string> file = argv[0].empty() ? std::nullopt : FindProgram(argv[0]);
  if (!file) return kExecFileNotFound;

  TerminalHook& hook = Hook();
  bool wait = hook.suspend || hook.resume;
  if (!wait) {
    pid_t pid;
    int err = Spawn(*file, argv, &pid);
    if (err != 0) return ErrorCode(err);
    Running().push_back(pid);
    return kExecStarted;
  }

  if (hook.suspend) hook.suspend();
  // While the program has the terminal, a Ctrl+C typed there is meant for it.
  struct sigaction ignore = {}, oldInt, oldQuit;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  pid_t pid;
  int err = Spawn(*file, argv, &pid);
  if (err == 0) {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  if (hook.resume) hook.resume();
  return err == 0 ? kExecStarted : ErrorCode(err);
}

}  // namespace dos
