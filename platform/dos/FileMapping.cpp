#include "dos/FileMapping.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <utility>

namespace dos {

FileMapping::FileMapping(FileHandle h, size_t length) {
  if (length == 0 || h < 0 || &Files() != &HostFiles()) return;
  struct stat st;
  if (fstat(h, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) < length) {
    return;
  }
  // Shared, so that the pages are the file's own: a write made through
  // the file since shows at once, as a read would deliver it.
  void* p = mmap(nullptr, length, PROT_READ, MAP_SHARED | MAP_POPULATE, h, 0);
  if (p == MAP_FAILED) return;
  data_ = static_cast<const uint8_t*>(p);
  size_ = length;
}

FileMapping::~FileMapping() {
  Release();
}

FileMapping::FileMapping(FileMapping&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

FileMapping& FileMapping::operator=(FileMapping&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void FileMapping::Release() {
  if (data_ != nullptr) munmap(const_cast<uint8_t*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace dos
