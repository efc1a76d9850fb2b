#include "logging/LineReader.h"

#include <cassert>

namespace logging {

bool LineReader::Refill() {
  if (eof_) return false;
  pos_ = 0;
  end_ = std::fread(ahead_, 1, sizeof ahead_, file_);
  if (end_ == 0) {
    eof_ = true;
    failed_ = std::ferror(file_) != 0;
  }
  return end_ != 0;
}

char* LineReader::ReadLine(char* buffer, size_t size) {
  assert(size >= 2);
  size_t count = 0;
  const size_t limit = size - 1;
  while (count < limit) {
    if (pos_ == end_ && !Refill()) break;
    unsigned char byte = ahead_[pos_++];
    buffer[count++] = static_cast<char>(byte);
    if (byte == '\n' || byte == '\0') break;
  }
  if (count == 0) return nullptr;
  buffer[count] = '\0';
  consumed_ += count;
  return buffer;
}

}  // namespace logging
