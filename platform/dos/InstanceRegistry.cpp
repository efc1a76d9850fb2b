/*
 * Lets one process per class name hold a lock file and listen on a Unix socket, while later
 * processes probe that lock and send one line of text over the socket. Both sides derive the two
 * paths from the class name, so they meet without any other shared state. Register has to win the
 * lock before it touches the socket path, because holding the lock is what shows the old socket to
 * be dead. Poll then carries accepted connections through two parallel vectors until each has sent
 * a line, sent too much or closed.
 */
#include "dos/InstanceRegistry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace dos {
namespace {

constexpr char kComeForward[] = "COME FORWARD\n";

// Bytes other than ASCII letters, digits, '_' and '-' become '_', so a class name cannot add a
// path separator: "My App/1" with ".lock" gives ferrow-My_App_1.lock. An empty result means there
// is no usable folder.
std::string EntryPath(std::string_view className, const char* suffix) {
  std::string folder = InstanceFolder();
  if (folder.empty()) return std::string();
  std::string name = "ferrow-";
  for (char c : className) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '_' || c == '-';
    name.push_back(plain ? c : '_');
  }
  return folder + "/" + name + suffix;
}

bool SocketAddress(const std::string& path, sockaddr_un* addr) {
  memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  // Refuses a path that would fill sun_path, since cutting it would name another socket; the byte
  // left over is the NUL that memset wrote. The empty path of a failed EntryPath ends here too.
  if (path.empty() || path.size() >= sizeof addr->sun_path) return false;
  memcpy(addr->sun_path, path.c_str(), path.size());
  return true;
}

void Pause(long ms) {
  struct timespec ts {
    0, ms * 1000000L
  };
  nanosleep(&ts, nullptr);
}

}  // namespace

std::string InstanceFolder() {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return runtime;
  std::string folder = "/tmp/ferrow-" + std::to_string(getuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  // /tmp is shared: use the folder only if it is ours and closed to others,
  // not something another user prepared for us.
  struct stat st;
  // lstat does not follow links, so a symbolic link fails S_ISDIR even when it leads to a folder.
  // Mode 0700 passes the mask, 0750 does not.
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 077) != 0)
    return std::string();
  return folder;
}

bool FindRunningInstance(std::string_view className) {
  std::string path = EntryPath(className, ".lock");
  if (path.empty()) return false;
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd.valid()) return false;
  // A shared lock is refused only while an instance holds its exclusive one.
  if (flock(fd.get(), LOCK_SH | LOCK_NB) == 0) {
    flock(fd.get(), LOCK_UN);
    return false;
  }
  return errno == EWOULDBLOCK;
}

bool AskInstanceToComeForward(std::string_view className) {
  sockaddr_un addr;
  if (!SocketAddress(EntryPath(className, ".sock"), &addr)) return false;
  UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.valid()) return false;
  if (connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return false;
  // The NUL is left out because Poll compares the received bytes with the text alone.
  size_t len = sizeof kComeForward - 1;
  return send(fd.get(), kComeForward, len, MSG_NOSIGNAL) == static_cast<ssize_t>(len);
}

std::unique_ptr<InstanceRegistration> InstanceRegistration::Register(std::string_view className) {
  std::string lockPath = EntryPath(className, ".lock");
  std::string socketPath = EntryPath(className, ".sock");
  sockaddr_un addr;
  if (lockPath.empty() || !SocketAddress(socketPath, &addr)) return nullptr;

  std::unique_ptr<InstanceRegistration> reg(new InstanceRegistration());
  reg->lock_.Reset(open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!reg->lock_.valid()) return nullptr;
  // A second start that is only probing holds a shared lock for an instant;
  // give it a moment before concluding that an instance runs.
  bool locked = false;
  // Twenty tries with nineteen pauses of 5 ms wait about 95 ms in all before giving up.
  for (int attempt = 0; attempt < 20 && !locked; ++attempt) {
    if (flock(reg->lock_.get(), LOCK_EX | LOCK_NB) == 0) {
      locked = true;
    } else if (errno != EWOULDBLOCK) {
      return nullptr;
    } else if (attempt < 19) {
      Pause(5);
    }
  }
  if (!locked) return nullptr;

  // Whatever socket is there belongs to an instance that is gone.
  unlink(socketPath.c_str());
  reg->socket_.Reset(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!reg->socket_.valid()) return nullptr;
  if (bind(reg->socket_.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(reg->socket_.get(), 8) != 0)
    return nullptr;
  // Set only once bind and listen have succeeded, so the destructor of a registration that failed
  // earlier unlinks nothing.
  reg->socketPath_ = socketPath;
  return reg;
}

// This body runs before the members are destroyed, so the socket path goes while lock_ is still
// held and no successor can have bound its own socket there.
InstanceRegistration::~InstanceRegistration() {
  if (!socketPath_.empty()) unlink(socketPath_.c_str());
}

int InstanceRegistration::Poll() {
  for (;;) {
    int c = accept4(socket_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (c < 0) break;
    pending_.emplace_back(c);
    received_.emplace_back();
    if (pending_.size() > 16) {  // a sender that never finishes is dropped
      // pending_[i] and received_[i] describe one connection, so both vectors must lose the same
      // index. The seventeenth connection pushes out the oldest.
      pending_.erase(pending_.begin());
      received_.erase(received_.begin());
    }
  }
  int requests = 0;
  for (size_t i = 0; i < pending_.size();) {
    char buf[64];
    bool finished = false;
    for (;;) {
      ssize_t n = recv(pending_[i].get(), buf, sizeof buf, 0);
      if (n > 0) {
        received_[i].append(buf, static_cast<size_t>(n));
        if (received_[i].size() > 256) finished = true;  // not one of ours
        if (!finished) continue;
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        break;
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        finished = true;  // the sender closed (or failed)
      }
      break;
    }
    // A newline completes the request even if the sender keeps its end open.
    if (received_[i].find('\n') != std::string::npos) finished = true;
    if (!finished) {
      ++i;
      continue;
    }
    if (received_[i] == kComeForward) {
      ++requests;
      if (handler_) handler_();
    }
    // The next connection slides into index i, so i is not advanced here.
    pending_.erase(pending_.begin() + static_cast<long>(i));
    received_.erase(received_.begin() + static_cast<long>(i));
  }
  return requests;
}

}  // namespace dos
