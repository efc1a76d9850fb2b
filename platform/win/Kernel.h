// The KERNEL calls the program uses: global memory blocks and the module
// (instance) handle.
//
// Global memory lives in a process-wide table independent of any
// WindowSystem. A block belongs to whoever holds its handle: GlobalFree
// releases it; a block posted to another window (WM_DROPFILES) belongs to
// the receiver from then on. GlobalLock gives a pointer that stays valid
// until the matching GlobalUnlock (for GMEM_FIXED blocks, until the block is
// freed or reallocated); a reallocation may move the data, so lock again
// after it.
#pragma once

#include <cstddef>

#include "win/Types.h"

namespace win {

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Returns 0 when the block cannot be had (size 0 gives a valid empty block).
HGLOBAL GlobalAlloc(UINT flags, DWORD size);
// Returns the same handle on success (the data may move; with GMEM_ZEROINIT
// the new bytes are zero), 0 on failure (the block is then unchanged).
HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD size, UINT flags);
void* GlobalLock(HGLOBAL block);   // 0 for an invalid handle; counts locks
BOOL GlobalUnlock(HGLOBAL block);  // TRUE while still locked
// Returns 0 on success, the handle when it is invalid.
HGLOBAL GlobalFree(HGLOBAL block);
DWORD GlobalSize(HGLOBAL block);  // 0 for an invalid handle
UINT GlobalFlags(HGLOBAL block);  // lock count in the low byte
// The blocks currently allocated (tests look for leaks with it).
size_t GlobalBlockCount();
// Fault injection for tests: after `successes` more allocations (or
// reallocations) succeed, every further one fails; -1 turns this off.
void FailGlobalAllocAfter(int successes);

// The program's one instance handle (a fixed, nonzero value). A name other
// than null gives 0: there are no other modules.
HINSTANCE GetModuleHandle(LPCSTR moduleName);

}  // namespace win
