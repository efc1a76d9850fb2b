// A read-only view of the first bytes of an open file straight from the
// system's page cache: what a read of those bytes delivers at the moment
// each is looked at, without a copy and without memory of our own for them
// (a walk that only reads most of a large index file).
//
// Only made for the host's file seam: a seam a test installs to watch,
// fail or drop calls must see every read as a call, so nothing is mapped
// under one. The object owns the mapping, which lasts until it goes; the
// file must stay at least as long as the mapping meanwhile (the store never
// shortens an index file while it is open).
#pragma once

#include <cstddef>
#include <cstdint>

#include "dos/FileApi.h"

namespace dos {

class FileMapping {
 public:
  FileMapping() = default;
  // The first length bytes of h, read-only, their pages set up at once;
  // empty (data() nullptr) when length is 0, the file is shorter, another
  // seam is installed or the system refuses the mapping.
  FileMapping(FileHandle h, size_t length);
  ~FileMapping();
  FileMapping(FileMapping&& other) noexcept;
  FileMapping& operator=(FileMapping&& other) noexcept;
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  void Release();

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace dos
