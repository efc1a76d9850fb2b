// A block of memory for a large table that is read at random: the scan's
// block cache arena and its keyword memo. It is mapped from the system
// (anonymous, so it reads as zeros until written) with its interior aligned
// to 2 MB and transparent huge pages asked for before any page is touched,
// so a lookup that misses the processor's caches does not also miss its
// address translation (a block under 2 MB is zeroed heap memory). Pages of
// a mapping take memory only once touched. A huge page costs far more to
// touch first than a small one, so memory that is mostly filled in order
// (the block cache outside a scan) can be mapped without asking and asked
// for later. The object owns the mapping; moving hands it over.
#pragma once

#include <cstddef>
#include <cstdint>

namespace store {

class HugePageMemory {
 public:
  static constexpr size_t kHugePage = size_t{2} << 20;

  HugePageMemory() = default;
  // bytes of zeros; empty (data() nullptr) when the system refuses them.
  // Huge pages are asked for at once unless hugeNow is false.
  explicit HugePageMemory(size_t bytes, bool hugeNow = true);
  ~HugePageMemory();
  HugePageMemory(HugePageMemory&& other) noexcept;
  HugePageMemory& operator=(HugePageMemory&& other) noexcept;
  HugePageMemory(const HugePageMemory&) = delete;
  HugePageMemory& operator=(const HugePageMemory&) = delete;

  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  // Asks for huge pages for the pages of the mapping not touched yet (only
  // a hint; nothing for heap memory). Asking again changes nothing.
  void AskForHugePages();
  // Stops asking for huge pages for pages not touched yet (those that have
  // them keep them); a later AskForHugePages asks again.
  void ForgetHugePages();
  // Gives the pages from byte offset on back to the system (they read as
  // zeros again); heap memory stays as it is.
  void DiscardFrom(size_t offset);
  // Gives the pages of bytes [offset, offset + bytes) memory now, in one
  // call instead of a fault at the first touch of each (they read the same
  // zeros). Only advice: what the system does not give now comes at its
  // first touch, as before; nothing for heap memory.
  void Populate(size_t offset, size_t bytes);
  // Asks the system to fault the pages of [p, p + bytes) in writable now
  // (MADV_POPULATE_WRITE, asked again only when a signal cut it short); no
  // byte already there changes. False when the system refuses (a kernel
  // before 5.14, no memory to spare): the pages then come at their first
  // touch. p is page-aligned.
  static bool FaultIn(uint8_t* p, size_t bytes);
  bool HugePagesAsked() const { return asked_; }

 private:
  void Release();

  void* mapping_ = nullptr;  // nullptr: data_ is from the heap
  size_t mapped_ = 0;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool asked_ = false;  // huge pages asked for
};

}  // namespace store
