// Wrappers at the file seam that make writes fail, the way a full disk or a
// crash does, for tests of what the store and the program do then.
//
// Both count the writes that reach them (a positioned write arrives as Seek
// + Write, see FileApiWrapper) and forward everything else to the wrapped
// FileApi, which must outlive them. Install one with SetFiles.
//   FailingFiles   refuses the Nth write, or every write from the Nth on
//                  (a full disk): nothing of a refused write reaches the
//                  file, the call answers -1 (or, asked for, the first half
//                  of the bytes is written and their count answered, as a
//                  disk that fills in the middle of a write does) and
//                  LastSystemError() says ENOSPC. Shortening a file still
//                  works on a full disk; lengthening it by Truncate does not.
//   CrashingFiles  lets the first N writes through and drops every write,
//                  truncation and deletion after them while answering
//                  success, as if the machine had stopped there: the disk
//                  holds exactly what the first N writes left.
#pragma once

#include <cstdint>

#include "dos/FileApi.h"

namespace dos {

class FailingFiles : public FileApiWrapper {
 public:
  enum class Mode { kOnlyNth, kFromNth };

  FailingFiles(FileApi& inner, int64_t n, Mode mode, bool partial = false)
      : FileApiWrapper(inner), n_(n), mode_(mode), partial_(partial) {}

  int32_t Write(FileHandle h, const void* src, uint32_t length) override;
  int Truncate(FileHandle h, int32_t length) override;
  int LastSystemError() const override;

  int64_t Writes() const { return writes_; }
  int64_t Refused() const { return refused_; }

 private:
  bool Refuses() const;

  int64_t n_;
  Mode mode_;
  bool partial_;
  int64_t writes_ = 0;
  int64_t refused_ = 0;
  bool last_refused_ = false;
};

class CrashingFiles : public FileApiWrapper {
 public:
  CrashingFiles(FileApi& inner, int64_t n) : FileApiWrapper(inner), n_(n) {}

  int32_t Write(FileHandle h, const void* src, uint32_t length) override;
  int Truncate(FileHandle h, int32_t length) override;
  int Delete(const std::string& path) override;

  int64_t Writes() const { return writes_; }
  bool Crashed() const { return writes_ > n_; }

 private:
  int64_t n_;
  int64_t writes_ = 0;
};

}  // namespace dos
