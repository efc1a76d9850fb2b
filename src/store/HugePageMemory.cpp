#include "store/HugePageMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace store {

HugePageMemory::HugePageMemory(size_t bytes, bool hugeNow) {
  if (bytes == 0) return;
  // A small block comes from the heap: a huge page would give it memory it
  // never uses, and a mapping of its own costs system calls each time.
  if (bytes < kHugePage) {
    data_ = static_cast<uint8_t*>(std::calloc(bytes, 1));
    if (data_ != nullptr) size_ = bytes;
    return;
  }
  // Room to start on a 2 MB boundary; the slack at both ends stays
  // untouched and so takes no memory.
  const size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  const size_t mapped = rounded + kHugePage;
  void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return;
  mapping_ = p;
  mapped_ = mapped;
  size_ = bytes;
  const uintptr_t start = (reinterpret_cast<uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1);
  data_ = reinterpret_cast<uint8_t*>(start);
  if (hugeNow) AskForHugePages();
}

void HugePageMemory::AskForHugePages() {
  if (mapping_ == nullptr || asked_) return;
  asked_ = true;
  // Only a hint: without huge pages the memory works the same, slower.
  const size_t rounded = (size_ + kHugePage - 1) & ~(kHugePage - 1);
  (void)madvise(data_, rounded, MADV_HUGEPAGE);
}

void HugePageMemory::ForgetHugePages() {
  if (mapping_ == nullptr || !asked_) return;
  asked_ = false;
  const size_t rounded = (size_ + kHugePage - 1) & ~(kHugePage - 1);
  (void)madvise(data_, rounded, MADV_NOHUGEPAGE);
}

void HugePageMemory::DiscardFrom(size_t offset) {
  if (mapping_ == nullptr) return;
  // Whole huge pages only, so a huge page in use is not split.
  const size_t from = (offset + kHugePage - 1) & ~(kHugePage - 1);
  const size_t rounded = (size_ + kHugePage - 1) & ~(kHugePage - 1);
  if (from >= rounded) return;
  // Only advice: when refused, the pages stay as they are.
  (void)madvise(data_ + from, rounded - from, MADV_DONTNEED);
}

bool HugePageMemory::FaultIn(uint8_t* p, size_t bytes) {
#ifndef MADV_POPULATE_WRITE
  constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14 on; older kernels refuse it
#endif
  int answer;
  do {
    answer = madvise(p, bytes, MADV_POPULATE_WRITE);
  } while (answer != 0 && errno == EINTR);
  return answer == 0;
}

void HugePageMemory::Populate(size_t offset, size_t bytes) {
  if (mapping_ == nullptr || offset >= size_) return;
  constexpr size_t kPage = 4096;
  const size_t from = offset & ~(kPage - 1);
  const size_t to = std::min(size_, offset + bytes);
  // Only advice: when refused, the pages come at their first touch.
  (void)FaultIn(data_ + from, to - from);
}

HugePageMemory::~HugePageMemory() {
  Release();
}

HugePageMemory::HugePageMemory(HugePageMemory&& other) noexcept {
  *this = std::move(other);
}

HugePageMemory& HugePageMemory::operator=(HugePageMemory&& other) noexcept {
  if (this != &other) {
    Release();
    mapping_ = std::exchange(other.mapping_, nullptr);
    mapped_ = std::exchange(other.mapped_, 0);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    asked_ = std::exchange(other.asked_, false);
  }
  return *this;
}

void HugePageMemory::Release() {
  if (mapping_ != nullptr) {
    munmap(mapping_, mapped_);
  } else {
    std::free(data_);
  }
  mapping_ = nullptr;
  mapped_ = 0;
  data_ = nullptr;
  size_ = 0;
  asked_ = false;
}

}  // namespace store
