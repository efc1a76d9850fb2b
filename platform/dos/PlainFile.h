// A plain file opened read-only for a contents scan, read straight through
// its descriptor in blocks the reader chooses.
//
// The file is opened without following a link and with O_NONBLOCK, so that
// nothing that stands in its place (a FIFO, a device) can hang the open;
// only a regular file is kept. O_NONBLOCK does nothing to a regular file on
// the host, so it is left on; should a read still answer "would block", the
// file is switched to blocking and the read made again.
//
// Read() stops short only at the end of the file or at a failed read, as
// fread does, but it knows the end without the call that would find nothing
// more: a read that comes back short once the file's size at the open has
// been read meets the end (a regular file gives less than asked only there).
// A short read before that size is followed by more reads, as fread would.
//
// The object owns the descriptor and closes it. Move-only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dos/UniqueFd.h"

namespace dos {

class PlainFile {
 public:
  PlainFile() = default;
  PlainFile(UniqueFd fd, int64_t sizeAtOpen) : fd_(std::move(fd)), size_at_open_(sizeAtOpen) {}
  PlainFile(PlainFile&&) noexcept = default;
  PlainFile& operator=(PlainFile&&) noexcept = default;

  // The regular file named host in the folder open at dirFd (never through
  // a link); an empty object for anything else or when it cannot be opened.
  static PlainFile OpenIn(int dirFd, const char* host);

  explicit operator bool() const { return fd_.valid(); }
  int64_t SizeAtOpen() const { return size_at_open_; }

  // Reads up to length bytes into dest; fewer only at the end of the file
  // or when a read failed (Failed() then says so). Nothing once either was
  // met.
  size_t Read(void* dest, size_t length);
  bool Failed() const { return failed_; }

 private:
  UniqueFd fd_;
  int64_t size_at_open_ = 0;
  int64_t read_ = 0;
  bool ended_ = false;
  bool failed_ = false;
  bool blocking_ = false;
};

}  // namespace dos
