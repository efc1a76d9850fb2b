// Cuts a file opened for raw reading into lines for keyword extraction.
//
// A line ends after a newline byte, after a NUL byte (both are kept in the
// line), or when it reaches the length asked for; the rest of a longer line
// comes as the next line. Every other byte value, 255 included, is data.
// The reader reads the file in large blocks and finds line ends with memchr;
// a line is handed out as a view into its read-ahead buffer. The reader owns
// that buffer but not the file (a FILE or a dos::PlainFile), which the caller
// opens and closes. A plain file is read through its descriptor, which spares
// the stream's calls and, at its end, the read that would find nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "dos/PlainFile.h"

namespace logging {

class LineReader {
 public:
  explicit LineReader(std::FILE* file) : file_(file) {}
  explicit LineReader(dos::PlainFile& file) : plain_(&file) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line of at most limit bytes, as a view that stays valid until
  // the next call; empty at the end of the file. kReadablePast bytes after
  // the view's end may be read too (they are not the line's).
  // REQUIRES: 1 <= limit <= kMaxLineLimit.
  std::string_view NextLine(size_t limit);

  // Reads at most size - 1 bytes into buffer and NUL-terminates them.
  // Returns buffer, or nullptr at the end of the file when no byte was read.
  // REQUIRES: 2 <= size <= kMaxLineLimit + 1.
  char* ReadLine(char* buffer, size_t size);

  // Bytes of the file handed out in lines so far.
  uint64_t Consumed() const { return consumed_; }
  // True when the file ended because a read failed, not at its end.
  bool ReadFailed() const { return failed_; }

  static constexpr size_t kMaxLineLimit = 4096;
  static constexpr size_t kReadablePast = 16;

 private:
  // Moves the unread bytes to the front of the buffer and reads more after
  // them; once a read reached the end of the file (or failed) sets eof_,
  // and reads nothing more.
  void ReadMore();

  std::FILE* file_ = nullptr;
  dos::PlainFile* plain_ = nullptr;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
  bool failed_ = false;
  uint64_t consumed_ = 0;
  static constexpr size_t kAheadSize = size_t{1} << 16;
  // Left uninitialised (a reader is made for every file); ReadMore zeroes
  // the kReadablePast bytes after what it read.
  unsigned char ahead_[kAheadSize + kReadablePast];
};

// The line buffer of the scan holds 198 bytes of the file and the NUL.
constexpr size_t kLineBufferSize = 200;
constexpr size_t kLineReadSize = 199;

}  // namespace logging
