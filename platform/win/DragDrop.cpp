// Reading the drop-files block of WM_DROPFILES.
#include "win/DragDrop.h"

#include <cstring>

#include "win/Kernel.h"
#include "win/User.h"

namespace win {
namespace {

// Joins two bytes low byte first, so the block may lie at any address: 08 00 reads as 8.
uint16_t Word(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The names in the block, walked one by one; false at the end of the list
// or of the block.
template <class F>
void ForEachName(const uint8_t* data, DWORD size, F f) {
  if (size < 8) return;
  DWORD pos = Word(data);
  UINT index = 0;
  // The list offset comes from the block, so it is checked against size before each read; an
  // offset past the end gives an empty list. A last name without its NUL ends at the block's end.
  while (pos < size && data[pos] != 0) {
    DWORD end = pos;
    while (end < size && data[end] != 0) ++end;
    if (!f(index++, reinterpret_cast<const char*>(data + pos), end - pos)) return;
    pos = end + 1;
  }
}

}  // namespace

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  auto* data = static_cast<const uint8_t*>(GlobalLock(drop));
  if (!data) return 0;
  DWORD total = GlobalSize(drop);
  UINT count = 0, result = 0;
  ForEachName(data, total, [&](UINT i, const char* name, DWORD length) {
    ++count;
    if (i != index) return true;
    result = static_cast<UINT>(length);
    if (buffer && size > 0) {
      // One byte is kept for the NUL: a 12-byte name with size 8 gives 7 bytes and the result 7.
      UINT n = std::min<UINT>(result, size - 1);
      std::memcpy(buffer, name, n);
      buffer[n] = 0;
      result = n;
    }
    return false;
  });
  GlobalUnlock(drop);
  return index == 0xFFFFFFFFu ? count : result;
}

BOOL DragQueryPoint(HDROP drop, POINT* pt) {
  auto* data = static_cast<const uint8_t*>(GlobalLock(drop));
  if (!data || GlobalSize(drop) < 8) {
    if (data) GlobalUnlock(drop);
    return FALSE;
  }
  // The cast to int16_t keeps the sign, so 0xFFFE becomes -2 for a point left of or above the
  // client area. The point is written even when the result is FALSE.
  if (pt) *pt = POINT{static_cast<int16_t>(Word(data + 2)), static_cast<int16_t>(Word(data + 4))};
  BOOL inClient = Word(data + 6) == 0 ? TRUE : FALSE;
  GlobalUnlock(drop);
  return inClient;
}

void DragFinish(HDROP drop) {
  GlobalFree(drop);
}

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  LONG_PTR ex = GetWindowLong(hwnd, GWL_EXSTYLE);
  SetWindowLong(hwnd, GWL_EXSTYLE, accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~WS_EX_ACCEPTFILES));
}

}  // namespace win
