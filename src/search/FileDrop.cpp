/*
 * Fills a global memory block with a small header and one path, then posts its handle to the
 * target window. Ownership passes only when the post succeeds; on the failure paths after
 * allocation the block is freed here.
 */
#include "search/FileDrop.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "win/Windows.h"

namespace search {

namespace {

constexpr win::DWORD kListOffset = 8;

// Stores the low 16 bits, low byte first: 300 becomes 2C 01, and -1 becomes FF FF.
void PutWord(uint8_t* at, int value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

bool PostFileDrop(win::HWND target, win::POINT screenPoint, std::string_view path) {
  win::HGLOBAL block = win::GlobalAlloc(
      win::GMEM_MOVEABLE | win::GMEM_ZEROINIT | win::GMEM_DDESHARE, kDropBlockSize);
  if (block == nullptr) return false;
  auto* bytes = static_cast<uint8_t*>(win::GlobalLock(block));
  if (bytes == nullptr) {
    win::GlobalFree(block);
    return false;
  }
  win::POINT client = screenPoint;
  win::ScreenToClient(target, &client);
  // The hit test takes screen coordinates, unlike the client point stored in the block.
  const win::LRESULT hit = win::SendMessage(target, win::WM_NCHITTEST, 0,
                                            win::MAKELPARAM(static_cast<win::WORD>(screenPoint.x),
                                                            static_cast<win::WORD>(screenPoint.y)));
  PutWord(bytes, static_cast<int>(kListOffset));
  PutWord(bytes + 2, client.x);
  PutWord(bytes + 4, client.y);
  PutWord(bytes + 6, hit == win::HTCLIENT ? 0 : 1);
  // Room is left for the name's zero and the zero that ends the list.
  const size_t length = std::min<size_t>(path.size(), kDropBlockSize - kListOffset - 2);
  // At most 264 - 8 - 2 = 254 bytes are copied; a longer path is cut.
  std::memcpy(bytes + kListOffset, path.data(), length);
  // Unlocked before posting, because the target may free the block afterwards.
  win::GlobalUnlock(block);
  // A target that went away in the meantime never takes the block.
  if (!win::PostMessage(target, win::WM_DROPFILES, reinterpret_cast<win::WPARAM>(block), 0)) {
    win::GlobalFree(block);
    return false;
  }
  return true;
}

}  // namespace search
