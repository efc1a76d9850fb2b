// Dropping one file on another window: the 264-byte drop-files block of
// WM_DROPFILES, built for a point on the screen and posted to the target.
//
//   offset size  field
//   0      2     8, the offset of the file list
//   2      2     x of the point in the target's client coordinates
//   4      2     y of the point
//   6      2     1 when the point lies outside the target's client area
//                (the target's answer to WM_NCHITTEST is not HTCLIENT)
//   8      ...   the full path, a zero byte, and a second zero byte that
//                ends the list (the block is zero-filled)
//
// The block is allocated movable, zero-filled and shareable; once posted it
// belongs to the target, which frees it when it has read the drop.
#pragma once

#include <string_view>

#include "win/Types.h"

namespace search {

inline constexpr win::DWORD kDropBlockSize = 264;

// Posts WM_DROPFILES for path (at most kDropBlockSize - 10 bytes are kept)
// to target. False, and nothing posted, when the block cannot be allocated.
bool PostFileDrop(win::HWND target, win::POINT screenPoint, std::string_view path);

}  // namespace search
