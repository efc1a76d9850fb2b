/*
 * Injects write failures by counting each Write before deciding its fate, so the first write is
 * number 1. The later Truncate, Delete and error queries go by that count or by the last outcome.
 */
#include "dos/FaultFiles.h"

#include <cerrno>

namespace dos {

bool FailingFiles::Refuses() const {
  // With n_ = 3, kOnlyNth refuses write 3 alone, kFromNth writes 3, 4 and so on.
  return mode_ == Mode::kOnlyNth ? writes_ == n_ : writes_ >= n_;
}

int32_t FailingFiles::Write(FileHandle h, const void* src, uint32_t length) {
  ++writes_;
  last_refused_ = Refuses();
  if (!last_refused_) return inner_.Write(h, src, length);
  ++refused_;
  // Of 5 bytes 2 are written; a single byte has no half and is refused whole.
  if (partial_ && length > 1) {
    const int32_t half = inner_.Write(h, src, length / 2);
    last_refused_ = true;
    return half;
  }
  return -1;
}

int FailingFiles::Truncate(FileHandle h, int32_t length) {
  if (writes_ >= n_ && mode_ == Mode::kFromNth && length > inner_.Length(h)) {
    last_refused_ = true;
    return -1;
  }
  last_refused_ = false;
  return inner_.Truncate(h, length);
}

int FailingFiles::LastSystemError() const {
  return last_refused_ ? ENOSPC : inner_.LastSystemError();
}

int32_t CrashingFiles::Write(FileHandle h, const void* src, uint32_t length) {
  ++writes_;
  if (Crashed()) return static_cast<int32_t>(length);
  return inner_.Write(h, src, length);
}

int CrashingFiles::Truncate(FileHandle h, int32_t length) {
  if (Crashed()) return 0;
  return inner_.Truncate(h, length);
}

int CrashingFiles::Delete(const std::string& path) {
  if (Crashed()) return 0;
  return inner_.Delete(path);
}

}  // namespace dos
