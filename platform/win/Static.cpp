/*
 * Implements the static control, whose window procedure paints labels, icons, filled rectangles
 * and frames according to the type bits of the style. Labels are drawn from the window text afresh
 * at each paint. Icons live in a side table keyed by window, filled on creation or by STM_SETICON,
 * read by painting and emptied when the window goes. Each entry records whether the control must
 * destroy its icon, so changes to the table go through SetIcon and FreeIcon.
 */
#include "win/Static.h"

#include <memory>
#include <string>

#include "win/ControlSupport.h"
#include "win/Controls.h"
#include "win/Gdi.h"
#include "win/Kernel.h"
#include "win/Resources.h"
#include "win/User.h"

namespace win {
namespace {

// owned decides whether FreeIcon destroys the icon or merely forgets it.
struct IconSlot {
  HICON icon = nullptr;
  bool owned = false;
};

void FitToIcon(HWND hwnd, HICON icon);

controls::StateTable<IconSlot>& Icons() {
  static controls::StateTable<IconSlot> icons("StaticIcon");
  return icons;
}

// Does nothing for a window without a slot, so it can be called for labels and rectangles too.
void FreeIcon(HWND hwnd) {
  IconSlot* slot = Icons().Find(hwnd);
  if (!slot) return;
  if (slot->owned) DestroyIcon(slot->icon);
  Icons().Erase(hwnd);
}

// Drops the previous icon before storing the new one. A null icon just leaves the window without a
// slot, and its size stays as it was.
void SetIcon(HWND hwnd, HICON icon, bool owned) {
  FreeIcon(hwnd);
  if (!icon) return;
  Icons().Attach(hwnd, std::make_unique<IconSlot>(IconSlot{icon, owned}));
  FitToIcon(hwnd, icon);
}

// An icon static takes the size of its picture, as the icon decides it.
void FitToIcon(HWND hwnd, HICON icon) {
  const Picture* picture = GetIconPicture(icon);
  if (!picture) return;
  // Only the size changes: art of 4 columns and 2 rows makes the window 32 x 32 pixels with cells
  // of 8 x 16.
  SetWindowPos(hwnd, nullptr, 0, 0, picture->Columns() * kCellWidth, picture->Rows() * kCellHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PaintLabel(HWND hwnd, HDC dc, const RECT& client, DWORD style) {
  const DWORD type = style & SS_TYPEMASK;
  UINT format = DT_LEFT;
  if (type == SS_CENTER) format = DT_CENTER;
  if (type == SS_RIGHT) format = DT_RIGHT;
  const std::string text = GetWindowTextString(hwnd);
  // A label wraps only when it is taller than a row and its text needs more
  // than one; otherwise it stands on the row its rectangle centres on.
  const int length =
      (style & SS_NOPREFIX) ? static_cast<int>(text.size()) : controls::VisibleLength(text);
  // In a client 80 wide and 32 high, 12 characters need 96 pixels and wrap, while 10 need exactly
  // 80 and stay on one row. Types other than left, centre and right do not wrap.
  const bool wraps = (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) &&
                     client.bottom > kCellHeight && length * kCellWidth > client.right;
  format |= wraps ? DT_WORDBREAK : DT_SINGLELINE;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;

  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, IsWindowEnabled(hwnd) ? controls::TextColor() : controls::GrayTextColor());
  RECT r = client;
  if (!wraps) {
    r.top = controls::TextRow(hwnd) * kCellHeight;
    r.bottom = r.top + kCellHeight;
  }
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  // BeginPaint validates the update region; without it WM_PAINT would keep coming. Each branch
  // below fills the whole client area, because WM_ERASEBKGND leaves the background alone.
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  const DWORD style = controls::StyleOf(hwnd);
  switch (style & SS_TYPEMASK) {
    case SS_ICON: {
      controls::FillSolid(dc, client, controls::FaceColor());
      // An icon static without a slot shows just the face colour.
      if (const IconSlot* slot = Icons().Find(hwnd)) DrawIcon(dc, 0, 0, slot->icon);
      break;
    }
    case SS_BLACKRECT:
      controls::FillSolid(dc, client, RGB(0, 0, 0));
      break;
    case SS_GRAYRECT:
      controls::FillSolid(dc, client, RGB(128, 128, 128));
      break;
    case SS_WHITERECT:
      controls::FillSolid(dc, client, RGB(255, 255, 255));
      break;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
      controls::FillSolid(dc, client, controls::FaceColor());
      const DWORD type = style & SS_TYPEMASK;
      const COLORREF color = type == SS_BLACKFRAME  ? RGB(0, 0, 0)
                             : type == SS_GRAYFRAME ? RGB(128, 128, 128)
                                                    : RGB(255, 255, 255);
      HBRUSH brush = CreateSolidBrush(color);
      FrameRect(dc, &client, brush);
      // FrameRect does not take the brush over, so without this every paint would leave one
      // behind.
      DeleteObject(brush);
      break;
    }
    default:
      controls::FillSolid(dc, client, controls::FaceColor());
      PaintLabel(hwnd, dc, client, style);
      break;
  }
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if ((static_cast<DWORD>(cs->style) & SS_TYPEMASK) == SS_ICON && cs->lpszName &&
          *cs->lpszName) {
        // The window's text is the resource name. The loaded icon is marked as owned; if loading
        // fails, SetIcon stores nothing.
        SetIcon(hwnd, LoadIcon(GetModuleHandle(nullptr), cs->lpszName), true);
      }
      return 0;
    }
    case WM_NCDESTROY:
      // Done at WM_NCDESTROY, the last message a window gets, so no later paint can look for the
      // icon.
      FreeIcon(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      // Nonzero says the background is dealt with, which spares a separate erase before Paint
      // fills it.
      return 1;
    case WM_SETTEXT: {
      // The default handling stores the text first, so the repaint reads the new one. An icon
      // static does not load another icon here.
      const LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      // Labels let the mouse through to what lies under them.
      return HTTRANSPARENT;
    case STM_SETICON: {
      // An icon the static loaded itself is freed here, so it is not handed back.
      HICON old = nullptr;
      // Read before SetIcon, which erases the slot.
      if (const IconSlot* slot = Icons().Find(hwnd); slot && !slot->owned) old = slot->icon;
      SetIcon(hwnd, reinterpret_cast<HICON>(wParam), false);
      InvalidateRect(hwnd, nullptr, FALSE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON: {
      // Hands out an owned icon as well, but ownership stays with the static, so the caller must
      // not destroy it.
      const IconSlot* slot = Icons().Find(hwnd);
      return slot ? reinterpret_cast<LRESULT>(slot->icon) : 0;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

void RegisterStaticClass() {
  controls::RegisterOnce(kStaticClass, StaticWndProc, 0);
}

}  // namespace win
