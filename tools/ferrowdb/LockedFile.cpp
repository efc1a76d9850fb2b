/*
 * Opens a file with exclusive sharing, turns the file layer's error codes into a Result, and words
 * that Result for the user. Open comes first; ReadAt and Length depend on the handle and length it
 * stores, and the destructor closes the handle.
 */
#include "ferrowdb/LockedFile.h"

namespace ferrowdb {

LockedFile::~LockedFile() {
  if (handle_ != dos::kNoHandle) dos::Files().Close(handle_);
}

LockedFile::Result LockedFile::Open(const std::string& path) {
  path_ = path;
  dos::FileApi& files = dos::Files();
  handle_ = files.Open(path, dos::Share::kDenyReadWrite);
  if (handle_ == dos::kNoHandle) {
    switch (files.LastError()) {
      case dos::kErrFileNotFound:
        return Result::kMissing;
      case dos::kErrAccessDenied:
        return Result::kHeld;
      case dos::kErrNoPermission:
        return Result::kNoPermission;
      default:
        return Result::kFailed;
    }
  }
  length_ = files.Length(handle_);
  // When the length cannot be read the handle stays open until the destructor closes it.
  return length_ < 0 ? Result::kFailed : Result::kOk;
}

bool LockedFile::ReadAt(int32_t offset, std::span<uint8_t> dest) const {
  if (handle_ == dos::kNoHandle || offset < 0) return false;
  dos::FileApi& files = dos::Files();
  // A seek that lands anywhere but at offset counts as failure.
  if (files.Seek(handle_, offset) != offset) return false;
  // A short read also fails: 1 byte got for a 2-byte dest gives false.
  return files.Read(handle_, dest.data(), static_cast<uint32_t>(dest.size())) ==
         static_cast<int32_t>(dest.size());
}

std::string DescribeOpenFailure(const std::string& path, LockedFile::Result result) {
  switch (result) {
    case LockedFile::Result::kOk:
      return path + " is open";
    case LockedFile::Result::kMissing:
      return path + " does not exist";
    case LockedFile::Result::kHeld:
      return path + " is held by another program (is Ferrow running in this folder?)";
    case LockedFile::Result::kNoPermission:
      return path + " cannot be opened for reading and writing: no permission";
    case LockedFile::Result::kFailed:
      break;
  }
  return path + " cannot be opened for reading and writing";
}

}  // namespace ferrowdb
