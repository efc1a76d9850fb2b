#include "win/Static.h"

#include <string>
#include <unordered_map>

#include "win/ControlSupport.h"
#include "win/Controls.h"
#include "win/Gdi.h"
#include "win/Kernel.h"
#include "win/Resources.h"
#include "win/User.h"

namespace win {
namespace {

struct IconSlot {
  HICON icon = nullptr;
  bool owned = false;
};

std::unordered_map<HWND, IconSlot>& Icons() {
  static std::unordered_map<HWND, IconSlot> icons;
  return icons;
}

void FreeIcon(HWND hwnd) {
  auto it = Icons().find(hwnd);
  if (it == Icons().end()) return;
  if (it->second.owned) DestroyIcon(it->second.icon);
  Icons().erase(it);
}

// An icon static takes the size of its picture, as the icon decides it.
void FitToIcon(HWND hwnd, HICON icon) {
  const Picture* picture = GetIconPicture(icon);
  if (!picture) return;
  SetWindowPos(hwnd, nullptr, 0, 0, picture->Columns() * kCellWidth,
               picture->Rows() * kCellHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PaintLabel(HWND hwnd, HDC dc, const RECT& client, DWORD style) {
  const DWORD type = style & SS_TYPEMASK;
  UINT format = DT_LEFT;
  if (type == SS_CENTER) format = DT_CENTER;
  if (type == SS_RIGHT) format = DT_RIGHT;
  const bool wraps = (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) &&
                     client.bottom > kCellHeight;
  format |= wraps ? DT_WORDBREAK : DT_SINGLELINE;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;

  const std::string text = GetWindowTextString(hwnd);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, IsWindowEnabled(hwnd) ? controls::TextColor() : controls::GrayTextColor());
  RECT r = client;
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  const DWORD style = controls::StyleOf(hwnd);
  switch (style & SS_TYPEMASK) {
    case SS_ICON: {
      controls::FillSolid(dc, client, controls::FaceColor());
      auto it = Icons().find(hwnd);
      if (it != Icons().end() && it->second.icon) DrawIcon(dc, 0, 0, it->second.icon);
      break;
    }
    case SS_BLACKRECT: controls::FillSolid(dc, client, RGB(0, 0, 0)); break;
    case SS_GRAYRECT: controls::FillSolid(dc, client, RGB(128, 128, 128)); break;
    case SS_WHITERECT: controls::FillSolid(dc, client, RGB(255, 255, 255)); break;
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
        FreeIcon(hwnd);
        HICON icon = LoadIcon(GetModuleHandle(nullptr), cs->lpszName);
        if (icon) {
          Icons()[hwnd] = IconSlot{icon, true};
          FitToIcon(hwnd, icon);
        }
      }
      return 0;
    }
    case WM_NCDESTROY:
      FreeIcon(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETTEXT: {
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
      auto it = Icons().find(hwnd);
      if (it != Icons().end() && !it->second.owned) old = it->second.icon;
      FreeIcon(hwnd);
      HICON icon = reinterpret_cast<HICON>(wParam);
      if (icon) {
        Icons()[hwnd] = IconSlot{icon, false};
        FitToIcon(hwnd, icon);
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON: {
      auto it = Icons().find(hwnd);
      return it == Icons().end() ? 0 : reinterpret_cast<LRESULT>(it->second.icon);
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

void RegisterStaticClass() { controls::RegisterOnce(kStaticClass, StaticWndProc, 0); }

}  // namespace win
