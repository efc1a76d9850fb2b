// The default answer to every message.
#include <cstring>

#include "win/Gdi.h"
#include "win/MenuBarHandler.h"
#include "win/Resources.h"
#include "win/WindowSystemImpl.h"

namespace win {

using Impl = WindowSystem::Impl;

namespace {

// Climbs from h towards the desktop to the first window that is not a child and has a menu. Child
// windows are passed over even when their menu field is set.
HWND WindowWithMenu(Impl* s, HWND h) {
  for (Window* w = s->tree.Get(h); w && w->handle != s->tree.Desktop(); w = s->tree.Get(w->parent))
    if (!w->Child() && w->menu) return w->handle;
  return nullptr;
}

// Opens the system menu of hwnd below its close mark (a minimised window:
// at its icon). byMouse: a press on the mark opened it.
void OpenSystemMenu(Impl* s, HWND hwnd, bool byMouse) {
  Window* w = s->tree.Get(hwnd);
  if (!w || !s->MenuHandler() || !(w->style & WS_SYSMENU)) return;
  const CellRect sc = s->tree.ScreenCells(*w);
  const NcLayout l = s->tree.Layout(*w);
  // The top left cell serves as anchor when the window is neither minimised nor shows a close
  // mark.
  CellRect box{sc.left, sc.top, sc.left + 1, sc.top + 1};
  if (w->Iconic()) {
    box = sc;
  } else if (l.closeCol >= 0) {
    // The mark is three cells wide: with the window at column 10 and closeCol 1 the box spans
    // columns 11 to 13.
    box = CellRect{sc.left + l.closeCol, sc.top + l.captionRow, sc.left + l.closeCol + 3,
                   sc.top + l.captionRow + 1};
  }
  const RECT px = PixelsOfCells(box);
  // The menu's corner is the lower left of the box. Opened by key, the last argument is an empty
  // rectangle in place of the mark's.
  s->MenuHandler()->OnSystemMenu(hwnd, POINT{px.left, px.bottom}, px.top, byMouse ? px : RECT{});
}

// The MDI child (or other captioned child) that holds h, for Alt+-.
HWND CaptionedChildOf(Impl* s, HWND h) {
  for (Window* w = s->tree.Get(h); w && w->handle != s->tree.Desktop();
       w = s->tree.Get(w->parent)) {
    // WS_CAPTION is made of two bits, so the whole mask is compared; a window with only a border
    // has one of them and must not match.
    if (w->Child() && (w->style & WS_SYSMENU) && (w->style & WS_CAPTION) == WS_CAPTION)
      return w->handle;
  }
  return nullptr;
}

HBRUSH ClassBrush(Impl* s, HBRUSH b) {
  // (HBRUSH)(COLOR_x + 1) names a system colour.
  uintptr_t v = reinterpret_cast<uintptr_t>(b);
  // Small values 1 to COLOR_COUNT are colour numbers plus one, so the stored COLOR_WINDOW + 1
  // yields the brush of COLOR_WINDOW. Null passes through and means no background.
  if (v >= 1 && v <= COLOR_COUNT) return s->gdi.SystemBrush(v - 1);
  return b;
}

}  // namespace

// Many cases answer by sending another message instead of acting: a mark or a key becomes
// WM_SYSCOMMAND, and SC_CLOSE becomes WM_CLOSE, which destroys the window. A window procedure can
// therefore step in at each stage, for example by handling WM_CLOSE to keep its window open. A
// handle that names no window gets 0.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Impl* s = Sys();
  Window* w = Lookup(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      // Return straight after this: w belongs to the window just destroyed.
      DestroyWindow(hwnd);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ERASEBKGND: {
      HBRUSH b = ClassBrush(s, w->cls->background);
      // Returning 0 tells the sender that the background was not erased.
      if (!b) return 0;
      HDC dc = reinterpret_cast<HDC>(wParam);
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(dc, &r, b);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Nothing is drawn between the two calls; the pair just carries out the paint cycle for
      // windows that leave WM_PAINT alone.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_NCPAINT:
      s->painter.DrawDefaultNonClient(hwnd);
      return 0;
    case WM_NCACTIVATE:
      // The flag is set before the frame is marked dirty, so that the repaint shows the new
      // caption state.
      w->captionActive = wParam != 0;
      s->painter.MarkNcDirty(*w);
      return TRUE;
    case WM_NCHITTEST: {
      CellRect sc = s->tree.ScreenCells(*w);
      // Screen pixels become cells relative to the window's corner. Coordinates can be negative,
      // hence floor division: pixel -1 belongs to cell -1, where plain division would give 0.
      int x = FloorDiv(GET_X_LPARAM(lParam), kCellWidth) - sc.left;
      int y = FloorDiv(GET_Y_LPARAM(lParam), kCellHeight) - sc.top;
      return NcHitTest(s->tree.Layout(*w), *w, x, y);
    }
    case WM_NCLBUTTONDOWN: {
      POINT pt = MAKEPOINT(lParam);
      switch (static_cast<LRESULT>(wParam)) {
        case HTCLOSE:
          // The close mark opens the system menu; a double-click closes.
          if (s->MenuHandler() && (w->style & WS_SYSMENU)) {
            OpenSystemMenu(s, hwnd, true);
            return 0;
          }
          // Without a menu handler or a system menu, a single press closes.
          return SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        case HTMINBUTTON:
          return SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
        case HTMAXBUTTON:
          return SendMessage(hwnd, WM_SYSCOMMAND, w->Zoomed() ? SC_RESTORE : SC_MAXIMIZE, lParam);
        case HTMENU:
          if (s->MenuHandler() && w->menu) s->MenuHandler()->OnMouseDown(hwnd, w->menu, pt);
          return 0;
        default:
          // Other hit codes, such as the caption, are handed to the router, which follows the
          // mouse from this point.
          s->router.StartTracking(hwnd, static_cast<LRESULT>(wParam), pt);
          return 0;
      }
    }
    case WM_NCLBUTTONDBLCLK:
      if (static_cast<LRESULT>(wParam) == HTCLOSE)
        return SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      if (static_cast<LRESULT>(wParam) == HTCAPTION) {
        if (w->Iconic()) return SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, lParam);
        // A caption double-click toggles between maximised and restored, but only for windows with
        // a maximise box; a minimised one was restored above.
        if (w->style & WS_MAXIMIZEBOX)
          return SendMessage(hwnd, WM_SYSCOMMAND, w->Zoomed() ? SC_RESTORE : SC_MAXIMIZE, lParam);
        return 0;
      }
      // A second press on a scroll bar or a mark acts as another press.
      return DefWindowProc(hwnd, WM_NCLBUTTONDOWN, wParam, lParam);
    case WM_SETCURSOR: {
      if (w->Child()) {
        HWND parent = w->parent;
        // The parent is asked first, and a nonzero answer ends the matter before this window's
        // class cursor is considered.
        if (SendMessage(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      }
      // The low word is the hit code; outside the client area the class cursor does not apply.
      if (LOWORD(lParam) == HTCLIENT && w->cls->cursor) {
        SetCursor(w->cls->cursor);
        return TRUE;
      }
      return FALSE;
    }
    case WM_MOUSEACTIVATE:
      if (w->Child()) {
        // A parent's nonzero answer wins; with a chain of default procedures the question climbs
        // to the first window that is no child, which answers MA_ACTIVATE.
        if (LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      // A minimised window becomes active without taking the focus.
      if (LOWORD(wParam) != WA_INACTIVE && !w->Iconic()) SetFocus(hwnd);
      return 0;
    case WM_SETTEXT: {
      const char* t = reinterpret_cast<const char*>(lParam);
      // A null pointer sets an empty text.
      w->text = t ? t : "";
      // The frame needs repainting only where it shows the text: in a full caption or at a
      // minimised window.
      if ((w->style & WS_CAPTION) == WS_CAPTION || w->Iconic()) s->painter.MarkNcDirty(*w);
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buf = reinterpret_cast<char*>(lParam);
      int size = static_cast<int>(wParam);
      if (!buf || size <= 0) return 0;
      // The size includes the closing zero: "Window" into a buffer of 5 copies "Wind" and returns
      // 4.
      int n = std::min(static_cast<int>(w->text.size()), size - 1);
      std::memcpy(buf, w->text.data(), static_cast<size_t>(n));
      buf[n] = 0;
      return n;
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_KEYDOWN:
      // A minimised window comes back by Enter, also when the key reaches a
      // window inside it.
      if (wParam == VK_RETURN) {
        // The climb starts at the window itself and restores the first minimised one it meets,
        // stopping before the desktop.
        for (Window* i = w; i && i->handle != s->tree.Desktop(); i = s->tree.Get(i->parent)) {
          if (i->Iconic()) return SendMessage(i->handle, WM_SYSCOMMAND, SC_RESTORE, 0);
        }
      }
      return 0;
    case WM_SYSKEYDOWN: {
      // Alt+F4 and F10 act on the top-level window, whichever window inside it has the focus.
      HWND top = s->tree.TopLevelOf(hwnd);
      if ((lParam & KF_ALTDOWN_BIT) && wParam == VK_F4)
        return SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      if (wParam == VK_F10) return SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
      // A minimised window comes back by Enter too.
      if (wParam == VK_RETURN && w->Iconic() && !(lParam & KF_ALTDOWN_BIT))
        return SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
      return 0;
    }
    case WM_SYSCHAR:
      if ((lParam & KF_ALTDOWN_BIT) && wParam == '-') {
        // Alt+- goes to the nearest captioned child with a system menu. If there is none, it is
        // passed on below like any other Alt character.
        if (HWND child = CaptionedChildOf(s, hwnd))
          return SendMessage(child, WM_SYSCOMMAND, SC_KEYMENU, '-');
      }
      if (lParam & KF_ALTDOWN_BIT)
        return SendMessage(s->tree.TopLevelOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU,
                           static_cast<LPARAM>(wParam));
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are masked off before the command is compared, so a command that carries
      // extra bits there still matches.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          return SendMessage(hwnd, WM_CLOSE, 0, 0);
        case SC_MINIMIZE:
          ShowWindow(hwnd, SW_MINIMIZE);
          return 0;
        case SC_MAXIMIZE:
          ShowWindow(hwnd, SW_SHOWMAXIMIZED);
          return 0;
        case SC_RESTORE:
          ShowWindow(hwnd, SW_RESTORE);
          return 0;
        case SC_MOVE:
        case SC_SIZE:
          // Both commands start keyboard tracking; the flag tells sizing from moving.
          s->router.StartKeyTracking(hwnd, (wParam & 0xFFF0) == SC_SIZE);
          return 0;
        case SC_KEYMENU:
          // Alt+Space: the system menu of the window; Alt+-: of a child's.
          if (lParam == ' ' || (lParam == '-' && w->Child())) {
            OpenSystemMenu(s, hwnd, false);
            return 0;
          }
          // Any other character goes to the menu bar of the nearest window that has one. F10
          // arrives here with 0, as no letter was typed.
          if (HWND m = WindowWithMenu(s, hwnd); m && s->MenuHandler())
            s->MenuHandler()->OnSysKey(m, s->tree.Get(m)->menu, static_cast<UINT>(lParam));
          return 0;
      }
      return 0;
    case WM_CTLCOLOR: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      WORD kind = HIWORD(lParam);
      // Labels, buttons, dialogs and message boxes stand on the button face colour, other kinds on
      // the window colour.
      bool face = kind == CTLCOLOR_STATIC || kind == CTLCOLOR_BTN || kind == CTLCOLOR_DLG ||
                  kind == CTLCOLOR_MSGBOX;
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(face ? COLOR_BTNFACE : COLOR_WINDOW));
      // The brush has the same colour as the DC's text background, so the cells behind the text
      // match the filled area around them.
      return reinterpret_cast<LRESULT>(s->gdi.SystemBrush(face ? COLOR_BTNFACE : COLOR_WINDOW));
    }
  }
  return 0;
}

}  // namespace win
