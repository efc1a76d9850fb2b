/*
 * Routes each read and write to the shared block cache or straight to the file. Cached mode falls
 * back to direct calls when there is no pool, and counts come back as int16_t, so one transfer
 * must stay within 32767 bytes.
 */
#include "store/FileAccess.h"

#include <cstring>
#include <string>

#include "store/BlockCache.h"
#include "store/ErrorReporter.h"

namespace store {

int16_t CachedRead(AccessMode mode, dos::FileHandle h, std::span<uint8_t> dest, int32_t offset) {
  BlockCache* pool = BlockCache::Pool();
  if (mode == AccessMode::kCached && pool) return pool->Read(h, dest, offset);
  return static_cast<int16_t>(
      dos::Files().ReadAt(h, dest.data(), static_cast<uint32_t>(dest.size()), offset));
}

int16_t CachedWrite(AccessMode mode, dos::FileHandle h, std::span<const uint8_t> src,
                    int32_t offset) {
  BlockCache* pool = BlockCache::Pool();
  if (mode == AccessMode::kCached && pool) return pool->Write(h, src, offset);
  return static_cast<int16_t>(
      dos::Files().WriteAt(h, src.data(), static_cast<uint32_t>(src.size()), offset));
}

Status CloseHandle(AccessMode mode, dos::FileHandle h, int* error) {
  BlockCache* pool = BlockCache::Pool();
  Status s = kOk;
  // The write-back needs the handle still open, so it comes before Close; the handle is closed
  // even when the write-back failed, and that failure is what the caller gets.
  if (mode == AccessMode::kCached && pool) s = pool->ReleaseHandle(h, error);
  dos::Files().Close(h);
  return s;
}

Status DeleteIfPresent(const char* name) {
  dos::FileApi& files = dos::Files();
  if (files.Delete(name) == 0 || files.LastError() == dos::kErrFileNotFound) return kOk;
  const int error = files.LastSystemError();
  ReportError("Cannot delete " + std::string(name) + ": " +
              (error != 0 ? std::strerror(error) : "the file stays"));
  return kIoError;
}

}  // namespace store
