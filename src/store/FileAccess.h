// The two ways the store reaches a file: direct and cached.
//
// Every byte the store moves passes through CachedRead / CachedWrite with the
// file object's AccessMode. Direct access seeks and moves the bytes at once
// (data files); cached access goes through the shared BlockCache (index
// files). Raw file calls go through the dos::Files() seam, so tests can count
// or fail them. Nothing here owns a handle; CloseHandle closes the one given.
#pragma once

#include <cstdint>
#include <span>

#include "dos/FileApi.h"
#include "store/Status.h"

namespace store {

enum class AccessMode : int16_t { kDirect = 0, kCached = 1 };

// Returns the number of bytes delivered (short at the end of the file).
int16_t CachedRead(AccessMode mode, dos::FileHandle h, std::span<uint8_t> dest, int32_t offset);
// Returns the number of bytes taken: always src.size() when cached, the write
// call's result when direct.
int16_t CachedWrite(AccessMode mode, dos::FileHandle h, std::span<const uint8_t> src,
                    int32_t offset);
// Cached files: every slot of the handle is written back and emptied. Then,
// for any file, the handle is closed. kIoError when a write-back of the
// handle failed (now or earlier, see BlockCache).
Status CloseHandle(AccessMode mode, dos::FileHandle h, int* error = nullptr);
// Deletes a catalogue file that is about to be made afresh. A file that is
// already missing is no failure; any other refusal is reported (ReportError,
// naming the file and the reason) and answered with kIoError, since the file
// left behind would be opened again as it is.
Status DeleteIfPresent(const char* name);

}  // namespace store
