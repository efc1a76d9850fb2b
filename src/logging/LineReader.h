// Cuts a file opened for raw reading into lines for keyword extraction.
//
// A line ends after a newline byte, after a NUL byte (both are kept in the
// line), or when the buffer is full; the rest of a longer line comes as the
// next line. Every other byte value, 255 included, is data. The reader owns
// its read-ahead buffer but not the FILE, which the caller opens and closes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace logging {

class LineReader {
 public:
  explicit LineReader(std::FILE* file) : file_(file) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Reads at most size - 1 bytes into buffer and NUL-terminates them.
  // Returns buffer, or nullptr at the end of the file when no byte was read.
  // REQUIRES: size >= 2.
  char* ReadLine(char* buffer, size_t size);

  // Bytes of the file handed out in lines so far.
  uint64_t Consumed() const { return consumed_; }
  // True when the file ended because a read failed, not at its end.
  bool ReadFailed() const { return failed_; }

 private:
  bool Refill();

  std::FILE* file_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
  bool failed_ = false;
  uint64_t consumed_ = 0;
  unsigned char ahead_[1 << 16];
};

// The line buffer of the scan holds 198 bytes of the file and the NUL.
constexpr size_t kLineBufferSize = 200;
constexpr size_t kLineReadSize = 199;

}  // namespace logging
