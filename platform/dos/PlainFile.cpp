/*
 * Opens a regular file relative to an open folder and reads it in blocks, OpenIn noting the size
 * by which Read later recognises the end.
 */
#include "dos/PlainFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace dos {

PlainFile PlainFile::OpenIn(int dirFd, const char* host) {
  UniqueFd fd(openat(dirFd, host, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
  if (!fd.valid()) return {};
  struct stat st;
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return PlainFile(std::move(fd), st.st_size);
}

size_t PlainFile::Read(void* dest, size_t length) {
  size_t done = 0;
  while (done < length && !ended_) {
    const ssize_t r = ::read(fd_.get(), static_cast<char*>(dest) + done, length - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && !blocking_) {
        blocking_ = true;
        // Clears O_NONBLOCK; blocking_ is already set, so a second "would block" counts as a
        // failure instead of looping.
        if (fcntl(fd_.get(), F_SETFL, 0) == 0) continue;
      }
      failed_ = true;
      ended_ = true;
      break;
    }
    if (r == 0) {
      ended_ = true;
      break;
    }
    done += static_cast<size_t>(r);
    read_ += r;
    // With 100 bytes and blocks of 64, the second read returns 36, read_ reaches 100 and no third
    // call is made.
    if (done < length && read_ >= size_at_open_) ended_ = true;
  }
  return done;
}

}  // namespace dos
