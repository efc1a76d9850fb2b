#include "logging/LineReader.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace logging {
namespace {

// The place of the first newline or NUL among the span bytes at start, or
// span. The kReadablePast bytes after them may be read.
size_t FirstLineEnd(const unsigned char* start, size_t span) {
#if defined(__SSE2__)
  static_assert(LineReader::kReadablePast >= 16);
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  for (size_t i = 0; i < span; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + i));
    const int ends =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, newline), _mm_cmpeq_epi8(v, zero)));
    if (ends != 0) {
      return std::min(span, i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(ends))));
    }
  }
  return span;
#else
  for (size_t i = 0; i < span; ++i) {
    if (start[i] == '\n' || start[i] == '\0') return i;
  }
  return span;
#endif
}

}  // namespace

void LineReader::ReadMore() {
  if (eof_) return;
  const size_t unread = end_ - pos_;
  if (pos_ > 0) std::memmove(ahead_, ahead_ + pos_, unread);
  pos_ = 0;
  end_ = unread;
  const size_t asked = kAheadSize - end_;
  const size_t got = plain_ != nullptr ? plain_->Read(ahead_ + end_, asked)
                                       : std::fread(ahead_ + end_, 1, asked, file_);
  // What a line's reader may read past its end is always defined.
  std::memset(ahead_ + end_ + got, 0, kReadablePast);
  end_ += got;
  // Both reads stop short only at the end of the file or at a failed read:
  // either way there is nothing more to read, and asking again would cost
  // one more call for every file.
  if (got < asked) {
    eof_ = true;
    failed_ = plain_ != nullptr ? plain_->Failed() : std::ferror(file_) != 0;
  }
}

std::string_view LineReader::NextLine(size_t limit) {
  assert(limit >= 1 && limit <= kMaxLineLimit);
  for (;;) {
    const unsigned char* start = ahead_ + pos_;
    const size_t span = std::min(end_ - pos_, limit);
    const size_t stop = FirstLineEnd(start, span);
    const bool ended = stop < span;
    const size_t length = ended ? stop + 1 : span;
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
