// Global memory blocks and the module handle.
#include "win/Kernel.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "win/HandleTable.h"

namespace win {
namespace {

struct Block {
  UINT flags = 0;
  std::unique_ptr<uint8_t[]> data;
  DWORD size = 0;
  int locks = 0;
};

struct Memory {
  HandleTable<Block> blocks{0x4D};
  int failAfter = -1;
  // A negative count means no limit. Otherwise each call uses one up: after 2, two calls pass and
  // all later ones fail, as the count stays at 0.
  bool Allowed() {
    if (failAfter < 0) return true;
    if (failAfter == 0) return false;
    --failAfter;
    return true;
  }
};

Memory& Mem() {
  static Memory m;
  return m;
}

Block* Get(HGLOBAL h) {
  return Mem().blocks.Get(reinterpret_cast<uintptr_t>(h));
}

std::unique_ptr<uint8_t[]> Allocate(DWORD size) {
  // nothrow turns lack of memory into a null that callers can report as a failed call. Size 0
  // still takes one byte, so an empty block has a real address.
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size ? size : 1]);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD size) {
  if (!Mem().Allowed()) return nullptr;
  auto b = std::make_unique<Block>();
  b->flags = flags;
  b->data = Allocate(size);
  if (!b->data) return nullptr;
  b->size = size;
  if (flags & GMEM_ZEROINIT) std::memset(b->data.get(), 0, size);
  return reinterpret_cast<HGLOBAL>(Mem().blocks.Add(std::move(b)));
}

HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD size, UINT flags) {
  Block* b = Get(h);
  // The handle is checked first, so a bad one does not use up a permitted allocation.
  if (!b || !Mem().Allowed()) return nullptr;
  if (flags & GMEM_MODIFY) return h;
  // The new buffer is filled before the old one is let go, so a failure leaves the block
  // unchanged.
  auto fresh = Allocate(size);
  if (!fresh) return nullptr;
  // Growing from 10 to 16 bytes copies 10 and may zero the last 6; shrinking to 4 copies 4.
  std::memcpy(fresh.get(), b->data.get(), std::min(size, b->size));
  if (size > b->size && (flags & GMEM_ZEROINIT))
    std::memset(fresh.get() + b->size, 0, size - b->size);
  b->data = std::move(fresh);
  b->size = size;
  return h;
}

void* GlobalLock(HGLOBAL h) {
  Block* b = Get(h);
  if (!b) return nullptr;
  ++b->locks;
  return b->data.get();
}

BOOL GlobalUnlock(HGLOBAL h) {
  Block* b = Get(h);
  if (!b || b->locks == 0) return FALSE;
  --b->locks;
  // With two locks the first call returns TRUE and the second FALSE. FALSE also answers a bad
  // handle or a block without locks.
  return b->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL h) {
  if (!Get(h)) return h;
  // The lock count is not consulted: a locked block goes too, and pointers from GlobalLock end
  // with it.
  Mem().blocks.Remove(reinterpret_cast<uintptr_t>(h));
  return nullptr;
}

DWORD GlobalSize(HGLOBAL h) {
  Block* b = Get(h);
  return b ? b->size : 0;
}

UINT GlobalFlags(HGLOBAL h) {
  Block* b = Get(h);
  return b ? static_cast<UINT>(b->locks & 0xFF) : 0;
}

size_t GlobalBlockCount() {
  return Mem().blocks.Count();
}

void FailGlobalAllocAfter(int successes) {
  Mem().failAfter = successes;
}

HINSTANCE GetModuleHandle(LPCSTR name) {
  if (name) return nullptr;
  return reinterpret_cast<HINSTANCE>(uintptr_t{0x00F10000});
}

}  // namespace win
