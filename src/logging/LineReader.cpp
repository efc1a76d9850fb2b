#include "logging/LineReader.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace logging {

void LineReader::ReadMore() {
  if (eof_) return;
  const size_t unread = end_ - pos_;
  if (pos_ > 0) std::memmove(ahead_, ahead_ + pos_, unread);
  pos_ = 0;
  end_ = unread;
  const size_t asked = kAheadSize - end_;
  const size_t got = std::fread(ahead_ + end_, 1, asked, file_);
  // What a line's reader may read past its end is always defined.
  std::memset(ahead_ + end_ + got, 0, kReadablePast);
  end_ += got;
  // fread stops short only at the end of the file or at a failed read:
  // either way there is nothing more to read, and asking again would cost
  // one more call for every file.
  if (got < asked) {
    eof_ = true;
    failed_ = std::ferror(file_) != 0;
  }
}

std::string_view LineReader::NextLine(size_t limit) {
  assert(limit >= 1 && limit <= kMaxLineLimit);
  for (;;) {
    const unsigned char* start = ahead_ + pos_;
    const size_t span = std::min(end_ - pos_, limit);
    size_t length = span;
    bool ended = false;
    if (const void* newline = std::memchr(start, '\n', length)) {
      length = static_cast<size_t>(static_cast<const unsigned char*>(newline) - start) + 1;
      ended = true;
    }
    if (const void* nul = std::memchr(start, '\0', length)) {
      length = static_cast<size_t>(static_cast<const unsigned char*>(nul) - start) + 1;
      ended = true;
    }
    // A line that runs to the end of what was read goes on in the next
    // block, unless it is already as long as asked or the file is over.
    if (ended || length == limit || eof_) {
      pos_ += length;
      consumed_ += length;
      return {reinterpret_cast<const char*>(start), length};
    }
    ReadMore();
  }
}

char* LineReader::ReadLine(char* buffer, size_t size) {
  assert(size >= 2);
  const std::string_view line = NextLine(size - 1);
  if (line.empty()) return nullptr;
  std::memcpy(buffer, line.data(), line.size());
  buffer[line.size()] = '\0';
  return buffer;
}

}  // namespace logging
