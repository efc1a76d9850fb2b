// The one seam through which every raw file call of the program passes.
//
// The record store (and anything else that reads or writes catalogue files)
// calls Files(); tests install a wrapper with SetFiles() to count calls, fail
// a chosen write or drop everything after a simulated crash. Handles are
// small integers as the runtime hands them out; -1 means none.
// The installed object is not owned by the seam; the caller keeps it alive
// until it installs another (or nullptr, which restores the host one).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace dos {

using FileHandle = int16_t;
constexpr FileHandle kNoHandle = -1;

// Error numbers as the runtime reports them.
constexpr int kErrFileNotFound = 2;
// Another program holds the file's lock ("deny read and write").
constexpr int kErrAccessDenied = 5;
// The host refuses the call to this user (EACCES, EPERM): no retry helps.
constexpr int kErrNoPermission = 65;
constexpr int kErrOther = 13;
// The path names something other than a regular file (a folder, a FIFO, a
// device): catalogue files are only ever regular files.
constexpr int kErrNotRegularFile = 14;

enum class Share { kDenyReadWrite, kDenyNone };

// One piece of the bytes of a gathered write.
struct WritePiece {
  const void* data;
  uint32_t length;
};

class FileApi {
 public:
  virtual ~FileApi() = default;
  // Opens an existing regular file for reading and writing, raw bytes.
  // Anything else (a FIFO, a device, a folder) is refused at once with
  // kErrNotRegularFile, without blocking.
  virtual FileHandle Open(const std::string& path, Share share) = 0;
  // Opens a file read-only (contents scans); never locks.
  virtual FileHandle OpenReadOnly(const std::string& path) = 0;
  // Creates or truncates a regular file, read/write, raw bytes.
  virtual FileHandle Create(const std::string& path, Share share) = 0;
  // Seeks from the start of the file; returns the new offset or -1.
  virtual int32_t Seek(FileHandle h, int32_t offset) = 0;
  // Returns the bytes moved, or -1 on error.
  virtual int32_t Read(FileHandle h, void* dest, uint32_t length) = 0;
  // A count short of length means the rest could not be written (a full
  // disk); LastSystemError() then says why.
  virtual int32_t Write(FileHandle h, const void* src, uint32_t length) = 0;
  // Reads or writes at a file offset in one call (the file position is left
  // undefined). By default a Seek followed by Read / Write, so a seam that
  // watches those calls sees positioned traffic too; the host one uses
  // pread / pwrite.
  virtual int32_t ReadAt(FileHandle h, void* dest, uint32_t length, int32_t offset) {
    if (Seek(h, offset) < 0) return -1;
    return Read(h, dest, length);
  }
  virtual int32_t WriteAt(FileHandle h, const void* src, uint32_t length, int32_t offset) {
    if (Seek(h, offset) < 0) return -1;
    return Write(h, src, length);
  }
  // Writes the pieces one after the other from offset on, as one WriteAt
  // of their bytes put together would: the count written (short of their
  // sum when the rest could not be, LastSystemError() then says why), or
  // -1. By default the pieces are copied together and handed to WriteAt,
  // so a seam sees that one call; the host one writes them from where they
  // lie (pwritev).
  virtual int32_t WriteGatheredAt(FileHandle h, std::span<const WritePiece> pieces, int32_t offset);
  // Size of an open file, or -1.
  virtual int32_t Length(FileHandle h) = 0;
  // Cuts an open file to length bytes (or extends it with zeros). 0 or -1.
  virtual int Truncate(FileHandle h, int32_t length) = 0;
  virtual int Close(FileHandle h) = 0;
  // Returns 0 on success, -1 on failure.
  virtual int Delete(const std::string& path) = 0;
  // Error number of the last failing call: kErrFileNotFound, kErrAccessDenied,
  // kErrNoPermission, kErrNotRegularFile, kErrOther.
  virtual int LastError() const = 0;
  // The host's own error number (errno) of the last failing call or short
  // write, for messages; 0 when there is none.
  virtual int LastSystemError() const = 0;
};

// The host implementation: POSIX calls, "deny read and write" as an
// exclusive advisory lock held while the handle is open.
FileApi& HostFiles();

// The installed seam (the host one unless a test installed another).
FileApi& Files();
void SetFiles(FileApi* api);

// A FileApi that forwards every call to another; tests derive from it and
// override the calls they watch. ReadAt / WriteAt are not forwarded: they
// arrive here as Seek + Read / Write, which a derived test class sees.
class FileApiWrapper : public FileApi {
 public:
  explicit FileApiWrapper(FileApi& inner) : inner_(inner) {}
  FileHandle Open(const std::string& path, Share share) override {
    return inner_.Open(path, share);
  }
  FileHandle OpenReadOnly(const std::string& path) override { return inner_.OpenReadOnly(path); }
  FileHandle Create(const std::string& path, Share share) override {
    return inner_.Create(path, share);
  }
  int32_t Seek(FileHandle h, int32_t offset) override { return inner_.Seek(h, offset); }
  int32_t Read(FileHandle h, void* dest, uint32_t length) override {
    return inner_.Read(h, dest, length);
  }
  int32_t Write(FileHandle h, const void* src, uint32_t length) override {
    return inner_.Write(h, src, length);
  }
  int32_t Length(FileHandle h) override { return inner_.Length(h); }
  int Truncate(FileHandle h, int32_t length) override { return inner_.Truncate(h, length); }
  int Close(FileHandle h) override { return inner_.Close(h); }
  int Delete(const std::string& path) override { return inner_.Delete(path); }
  int LastError() const override { return inner_.LastError(); }
  int LastSystemError() const override { return inner_.LastSystemError(); }

 protected:
  FileApi& inner_;
};

}  // namespace dos
