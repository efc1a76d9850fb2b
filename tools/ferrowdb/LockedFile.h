// One catalogue file opened for inspection, with the program's own sharing.
//
// The file is opened through the dos::Files() seam with "deny read and
// write" sharing, exactly as the program opens it, so a catalogue that a
// running Ferrow holds is refused instead of read half-written, and Ferrow
// cannot open it while the tool looks at it. The tool only reads: nothing is
// ever written through this object. It owns its handle and closes it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "dos/FileApi.h"

namespace ferrowdb {

class LockedFile {
 public:
  enum class Result { kOk, kMissing, kHeld, kNoPermission, kFailed };

  LockedFile() = default;
  ~LockedFile();
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  Result Open(const std::string& path);
  const std::string& Path() const { return path_; }
  int32_t Length() const { return length_; }
  // The open handle, for the store's own examinations (which only read).
  dos::FileHandle Handle() const { return handle_; }
  // True when all of dest was read from offset.
  bool ReadAt(int32_t offset, std::span<uint8_t> dest) const;

 private:
  std::string path_;
  dos::FileHandle handle_ = dos::kNoHandle;
  int32_t length_ = 0;
};

// "FILEINFO.DTA is held by another program (is Ferrow running in this
// folder?)" and similar: the message for a file that could not be opened.
std::string DescribeOpenFailure(const std::string& path, LockedFile::Result result);

}  // namespace ferrowdb
