/*
 * Implements the file seam with POSIX calls and holds the pointer that decides which
 * implementation Files() hands out. In the host object the transfers repeat the system call until
 * the whole length is moved, the file ends or an error stops them. Failures leave their error
 * numbers in two fields that LastError and LastSystemError read; a later success does not reset
 * them, so they mean something only right after a failure or a short write.
 */
#include "dos/FileApi.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace dos {

int32_t FileApi::WriteGatheredAt(FileHandle h, std::span<const WritePiece> pieces, int32_t offset) {
  // A single piece goes on without a copy. Otherwise pieces of 4 and 6 bytes at offset 100 become
  // one WriteAt of 10 bytes at 100.
  if (pieces.size() == 1) return WriteAt(h, pieces[0].data, pieces[0].length, offset);
  std::vector<uint8_t> bytes;
  for (const WritePiece& p : pieces) {
    const auto* from = static_cast<const uint8_t*>(p.data);
    bytes.insert(bytes.end(), from, from + p.length);
  }
  return WriteAt(h, bytes.data(), static_cast<uint32_t>(bytes.size()), offset);
}

namespace {

// Seek, Read and Write share the descriptor's file position, while the positioned calls carry
// their own offset. Callers must not mix the two on the strength of that, since the default
// positioned calls in FileApi do move the position.
class HostFileApi : public FileApi {
 public:
  FileHandle Open(const std::string& path, Share share) override {
    return OpenWith(path, O_RDWR, share);
  }
  FileHandle OpenReadOnly(const std::string& path) override {
    return OpenWith(path, O_RDONLY, Share::kDenyNone);
  }
  FileHandle Create(const std::string& path, Share share) override {
    // Truncate only once the lock is ours, so a file held by another program
    // is never emptied under it.
    FileHandle h = OpenWith(path, O_RDWR | O_CREAT, share);
    if (h != kNoHandle && ftruncate(h, 0) != 0) {
      // errno is taken before Close, whose system call may change it.
      Fail(errno);
      Close(h);
      return kNoHandle;
    }
    return h;
  }
  int32_t Seek(FileHandle h, int32_t offset) override {
    off_t r = lseek(h, offset, SEEK_SET);
    if (r < 0) return Fail(errno);
    return static_cast<int32_t>(r);
  }
  int32_t Read(FileHandle h, void* dest, uint32_t length) override {
    size_t done = 0;
    // One read may deliver less than was asked, so the loop goes on at dest + done. Asking for 100
    // bytes with 60 left in the file returns 60, and at the end of the file 0; -1 comes back only
    // when an error struck before any byte arrived.
    while (done < length) {
      ssize_t r = read(h, static_cast<char*>(dest) + done, length - done);
      if (r < 0) {
        if (errno == EINTR) continue;
        return done ? static_cast<int32_t>(done) : Fail(errno);
      }
      if (r == 0) break;
      done += static_cast<size_t>(r);
    }
    return static_cast<int32_t>(done);
  }
  int32_t Write(FileHandle h, const void* src, uint32_t length) override {
    size_t done = 0;
    while (done < length) {
      ssize_t r = write(h, static_cast<const char*>(src) + done, length - done);
      if (r < 0) {
        if (errno == EINTR) continue;
        // A short count is the caller's sign; the reason stays on record.
        const int32_t failed = Fail(errno);
        return done ? static_cast<int32_t>(done) : failed;
      }
      done += static_cast<size_t>(r);
    }
    return static_cast<int32_t>(done);
  }
  int32_t ReadAt(FileHandle h, void* dest, uint32_t length, int32_t offset) override {
    if (offset < 0) return Fail(EINVAL);
    size_t done = 0;
    while (done < length) {
      // Each round moves on both the buffer and the offset by done, as pread does not advance the
      // file position. The sum is formed in off_t rather than in the int32_t of the parameter.
      ssize_t r = pread(h, static_cast<char*>(dest) + done, length - done,
                        static_cast<off_t>(offset) + static_cast<off_t>(done));
      if (r < 0) {
        if (errno == EINTR) continue;
        return done ? static_cast<int32_t>(done) : Fail(errno);
      }
      if (r == 0) break;
      done += static_cast<size_t>(r);
    }
    return static_cast<int32_t>(done);
  }
  int32_t WriteAt(FileHandle h, const void* src, uint32_t length, int32_t offset) override {
    if (offset < 0) return Fail(EINVAL);
    size_t done = 0;
    while (done < length) {
      ssize_t r = pwrite(h, static_cast<const char*>(src) + done, length - done,
                         static_cast<off_t>(offset) + static_cast<off_t>(done));
      if (r < 0) {
        if (errno == EINTR) continue;
        // A short count is the caller's sign; the reason stays on record.
        const int32_t failed = Fail(errno);
        return done ? static_cast<int32_t>(done) : failed;
      }
      done += static_cast<size_t>(r);
    }
    return static_cast<int32_t>(done);
  }
  int32_t WriteGatheredAt(FileHandle h, std::span<const WritePiece> pieces,
                          int32_t offset) override {
    if (offset < 0) return Fail(EINVAL);
    // A working copy of the pieces, because the loop below shortens entries as bytes are written
    // and the caller's pieces must stay as they are.
    std::vector<iovec> io;
    io.reserve(pieces.size());
    for (const WritePiece& p : pieces) {
      // Empty pieces are left out: a call with nothing but empty ones would write 0 bytes, which
      // the loop below takes for a failure.
      if (p.length > 0) io.push_back({const_cast<void*>(p.data), p.length});
    }
    size_t done = 0;
    size_t next = 0;  // the first piece not written whole
    while (next < io.size()) {
      // IOV_MAX is the most pieces one pwritev accepts; any beyond it wait for a later round.
      const int count = static_cast<int>(std::min<size_t>(io.size() - next, IOV_MAX));
      ssize_t r = pwritev(h, io.data() + next, count,
                          static_cast<off_t>(offset) + static_cast<off_t>(done));
      if (r <= 0) {
        if (r < 0 && errno == EINTR) continue;
        // A short count is the caller's sign; the reason stays on record
        // (a write that takes nothing would never end).
        const int32_t failed = Fail(r < 0 ? errno : EIO);
        return done ? static_cast<int32_t>(done) : failed;
      }
      done += static_cast<size_t>(r);
      // Past the pieces written whole; a piece written in part goes on
      // from where the write stopped.
      for (auto left = static_cast<size_t>(r); left > 0;) {
        // With pieces of 4, 6 and 5 bytes and r = 7, the first is passed whole and left drops to
        // 3. The second then starts 3 bytes further on with 3 bytes to go, and next stays on it.
        iovec& v = io[next];
        if (left < v.iov_len) {
          v.iov_base = static_cast<char*>(v.iov_base) + left;
          v.iov_len -= left;
          break;
        }
        left -= v.iov_len;
        ++next;
      }
    }
    return static_cast<int32_t>(done);
  }
  int32_t Length(FileHandle h) override {
    struct stat st;
    if (fstat(h, &st) != 0) return Fail(errno);
    return static_cast<int32_t>(st.st_size);
  }
  int Truncate(FileHandle h, int32_t length) override {
    if (length < 0) return Fail(EINVAL);
    return ftruncate(h, length) == 0 ? 0 : Fail(errno);
  }
  int Close(FileHandle h) override { return close(h) == 0 ? 0 : Fail(errno); }
  int Delete(const std::string& path) override {
    return unlink(path.c_str()) == 0 ? 0 : Fail(errno);
  }
  int LastError() const override { return last_error_; }
  int LastSystemError() const override { return last_errno_; }

 private:
  // Shared by all three ways of opening. The file type is checked before the lock is tried, and
  // every refusal after the open closes the descriptor, so kNoHandle never leaves one behind.
  FileHandle OpenWith(const std::string& path, int flags, Share share) {
    // O_NONBLOCK so that a FIFO in the file's place cannot hang the open;
    // only regular files are kept, and they are switched back to blocking.
    int fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
      Fail(errno);
      return kNoHandle;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      last_error_ = kErrNotRegularFile;
      last_errno_ = EINVAL;
      return kNoHandle;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // LOCK_NB makes a held lock fail at once instead of waiting. The lock goes away when the
    // descriptor is closed, so no separate unlock exists. kDenyNone does not try the lock and
    // therefore opens a file that another program has locked.
    if (share == Share::kDenyReadWrite && flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      last_error_ = kErrAccessDenied;
      return kNoHandle;
    }
    // A FileHandle has 16 bits: descriptor 32768 would turn into -32768 and look like a failed
    // open.
    if (fd > INT16_MAX) {
      close(fd);
      last_error_ = kErrOther;
      return kNoHandle;
    }
    return static_cast<FileHandle>(fd);
  }
  // Records errno with its runtime equivalent and returns -1, so that a caller can fail with
  // "return Fail(errno)".
  int Fail(int err) {
    last_errno_ = err;
    last_error_ = err == ENOENT                     ? kErrFileNotFound
                  : (err == EACCES || err == EPERM) ? kErrNoPermission
                  : err == EWOULDBLOCK              ? kErrAccessDenied
                                                    : kErrOther;
    return -1;
  }
  int last_error_ = 0;
  int last_errno_ = 0;
};

FileApi* installed = nullptr;

}  // namespace

// Made on the first call, so it is ready even for code that runs during static initialisation.
FileApi& HostFiles() {
  static HostFileApi host;
  return host;
}

FileApi& Files() {
  return installed ? *installed : HostFiles();
}

void SetFiles(FileApi* api) {
  installed = api;
}

}  // namespace dos
