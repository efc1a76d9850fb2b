// Reading a file drop block: the 264-byte (or longer) block that comes
// with WM_DROPFILES, as the result windows build it:
//
//   offset size  field
//   0      2     offset of the file list (8)
//   2      2     x of the drop point, in the target's client pixels (int16)
//   4      2     y of the drop point (int16)
//   6      2     1 when the point lies outside the target's client area
//   8      ...   file names (code page 1252), each ended by a NUL; an empty
//                name (a second NUL) ends the list
//
// The receiver owns the block: DragFinish frees it.
#pragma once

#include "win/Types.h"

namespace win {

using HDROP = HGLOBAL;

// index 0xFFFFFFFF: returns the number of files. Otherwise copies file
// `index` into buffer (cut to size - 1 bytes) and returns its length; with a
// null buffer returns the length it would need (without the NUL).
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
// The drop point; returns TRUE when it lies in the client area.
BOOL DragQueryPoint(HDROP drop, POINT* pt);
void DragFinish(HDROP drop);
// Marks a window as taking (or no longer taking) dropped files: sets or
// clears WS_EX_ACCEPTFILES.
void DragAcceptFiles(HWND hwnd, BOOL accept);

}  // namespace win
