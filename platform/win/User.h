// The USER calls: window classes, windows, the message queue, focus,
// activation, capture, scroll bars, the caret, timers and window properties.
//
// All calls act on the current WindowSystem (WindowSystem.h); without one
// they do nothing and return 0 / FALSE. Windows are owned by the window
// system: a window lives from CreateWindow until DestroyWindow (or the end
// of the window system) and its HWND is invalid afterwards (IsWindow says
// so; every call accepts a stale handle and does nothing).
//
// Geometry: everything is in pixels, one cell being 8 x 16 pixels. A
// window's rectangle is kept as given (relative to the parent's client area
// for child windows, to the screen for top-level ones) and shown on the
// cells its edges round to (CellFromPixelX/Y in Gdi.h). Client rectangles
// are whole cells: GetClientRect gives (0, 0, columns * 8, rows * 16). The
// mouse reports the centre of the cell it is on: cell (c, r) of the screen
// is the point (c * 8 + 4, r * 16 + 8), so a click lands inside exactly
// the rectangles whose drawn cells contain it.
//
// Z-order: siblings are kept top first. A new child goes below its existing
// siblings (so GW_CHILD then GW_HWNDNEXT walk children in creation order,
// which is the dialog tab order); a new top-level or popup window goes on
// top. Owned windows (popups with an owner, such as dialogs) stay above
// their owner.
//
// Non-client parts, by style: a one-cell frame for WS_BORDER, WS_DLGFRAME,
// WS_THICKFRAME or WS_EX_DLGMODALFRAME (a child with WS_BORDER alone gets
// it only when it is at least 3 x 3 cells; smaller controls draw their own
// look); a caption row for WS_CAPTION (on the top frame row when there is a
// frame) with a close mark for WS_SYSMENU and minimise / maximise marks for
// WS_MINIMIZEBOX / WS_MAXIMIZEBOX; a menu-bar row below the caption when
// the window has a menu; scroll bars on the right column (WS_VSCROLL) and
// bottom row (WS_HSCROLL) inside the frame. A maximised window shows no
// frame. An iconic window is all non-client: DefWindowProc draws its class
// icon and title (handle WM_NCPAINT to draw something else). Changing the
// style with SetWindowLong(GWL_STYLE) re-lays the parts (this is how a
// maximised MDI child hides its caption); SetWindowPos with SWP_FRAMECHANGED
// repaints them.
#pragma once

#include <string>
#include <string_view>

#include "win/Messages.h"
#include "win/Styles.h"
#include "win/Types.h"

namespace win {

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

struct WNDCLASS {
  UINT style = 0;  // CS_ bits
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;  // accepted, unused
  int cbWndExtra = 0;  // accepted, unused: use GWL_USERDATA or properties
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;           // drawn when a window of the class is iconic
  HCURSOR hCursor = nullptr;       // shown while the pointer is over the client area
  HBRUSH hbrBackground = nullptr;  // WM_ERASEBKGND fills with it; may be (HBRUSH)(COLOR_x + 1)
  LPCSTR lpszMenuName = nullptr;   // kept for GetClassLong; menus are loaded by the menu module
  LPCSTR lpszClassName = nullptr;
};

// Handed to WM_NCCREATE and WM_CREATE in lParam.
struct CREATESTRUCT {
  void* lpCreateParams = nullptr;
  HINSTANCE hInstance = nullptr;
  HMENU hMenu = nullptr;  // the menu of a top-level window, or the child id
  HWND hwndParent = nullptr;
  int cy = 0;
  int cx = 0;
  int y = 0;
  int x = 0;
  LONG style = 0;
  LPCSTR lpszName = nullptr;
  LPCSTR lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

// ---- Classes --------------------------------------------------------------
// Class names match without regard to case. Registering a name twice fails
// (returns 0).
ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* out);
int GetClassName(HWND hwnd, LPSTR buffer, int size);
LONG_PTR GetClassLong(HWND hwnd, int index);
LONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR value);

// ---- Creation and destruction ---------------------------------------------
// Sends WM_NCCREATE, WM_CREATE (a -1 result destroys the window and
// CreateWindow returns 0), then WM_SIZE and WM_MOVE; WS_VISIBLE shows it.
// For a child window hMenu is its id ((HMENU)(UINT_PTR)id); for a top-level
// window it is its menu. CW_USEDEFAULT for a top-level window gives the
// whole screen; for a child, an empty rectangle at (0, 0).
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    void* param);
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Hides the window, sends WM_DESTROY (window first, then its children) and
// WM_NCDESTROY (children first), destroys the windows it owns, and frees the
// handle. Focus, capture and activation move off it first.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// The default answer to every message (see the .cpp for what each does):
// WM_NCCREATE, WM_CLOSE (destroys), WM_ERASEBKGND (class brush),
// WM_PAINT (validates), WM_NCPAINT (frame, caption, menu bar, scroll bars,
// icon), WM_NCHITTEST, WM_NC*BUTTON* (caption marks -> WM_SYSCOMMAND, menu
// bar -> MenuBarHandler, scroll bars -> WM_VSCROLL/WM_HSCROLL, caption drag
// moves, frame corner drag sizes), WM_SETCURSOR, WM_MOUSEACTIVATE (asks the
// parent), WM_ACTIVATE (focus to the window), WM_NCACTIVATE, WM_SETTEXT,
// WM_GETTEXT, WM_GETTEXTLENGTH, WM_SYSKEYDOWN (Alt+F4 -> SC_CLOSE, F10 ->
// SC_KEYMENU), WM_SYSCHAR (Alt+key -> SC_KEYMENU), WM_SYSCOMMAND
// (SC_CLOSE -> WM_CLOSE, SC_MINIMIZE / SC_MAXIMIZE / SC_RESTORE,
// SC_KEYMENU -> MenuBarHandler), WM_CTLCOLOR (default colours),
// WM_QUERYENDSESSION (TRUE).
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- State ----------------------------------------------------------------
// Returns whether the window was visible before.
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL IsWindowVisible(HWND hwnd);  // it and all its ancestors are shown
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
// Sends WM_ENABLE; disabling the focus window (or an ancestor of it) takes
// the focus away. Returns whether the window was disabled before.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
// Repaints the window (WM_PAINT sent at once) if it has an update region.
BOOL UpdateWindow(HWND hwnd);

BOOL SetWindowText(HWND hwnd, LPCSTR text);            // sends WM_SETTEXT
int GetWindowText(HWND hwnd, LPSTR buffer, int size);  // sends WM_GETTEXT
int GetWindowTextLength(HWND hwnd);
// Convenience for code and tests: the text through WM_GETTEXT.
std::string GetWindowTextString(HWND hwnd);

LONG_PTR GetWindowLong(HWND hwnd, int index);
// A GWL_STYLE change re-lays the non-client parts at once (WM_SIZE when the
// client area changes); the state bits WS_VISIBLE, WS_DISABLED, WS_MINIMIZE
// and WS_MAXIMIZE are kept as they are: use ShowWindow / EnableWindow.
// GWL_WNDPROC subclasses: returns the old procedure as a LONG_PTR.
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value);
inline LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  return GetWindowLong(hwnd, index);
}
inline LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  return SetWindowLong(hwnd, index, value);
}

// Named properties of a window (removed with the window).
BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE value);
HANDLE GetProp(HWND hwnd, LPCSTR name);
HANDLE RemoveProp(HWND hwnd, LPCSTR name);
// The resource name a window was made from (a dialog's template name, a
// window's class resource): set by whoever creates it, found by Automation.
void SetWindowResourceName(HWND hwnd, std::string_view name);
std::string GetWindowResourceName(HWND hwnd);

// ---- Relations ------------------------------------------------------------
HWND GetParent(HWND hwnd);                   // the parent of a child, the owner of a popup, else 0
HWND SetParent(HWND child, HWND newParent);  // returns the old parent
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND parent);  // topmost child; 0 parent: topmost top-level window
HWND GetDesktopWindow();
BOOL IsChild(HWND parent, HWND hwnd);  // hwnd is a descendant of parent
int GetDlgCtrlID(HWND hwnd);
HWND GetDlgItem(HWND parent, int id);  // the direct child with that id, else 0
// Every window that is a direct child of parent (0: top-level windows), top first.
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);  // all descendants
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);                    // top-level windows

// A top-level window by class and/or title (either may be null: any).
// Windows of other programs are found through the finder hook
// (WindowSystem::SetForeignWindowFinder) when no local window matches.
HWND FindWindow(LPCSTR className, LPCSTR windowName);

// ---- Geometry -------------------------------------------------------------
BOOL GetClientRect(HWND hwnd, RECT* r);
BOOL GetWindowRect(HWND hwnd, RECT* r);  // screen pixels
BOOL ClientToScreen(HWND hwnd, POINT* pt);
BOOL ScreenToClient(HWND hwnd, POINT* pt);
// Converts points from one window's client coordinates to another's (0: screen).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// Sends WM_SIZE / WM_MOVE when the size / position changes.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL BringWindowToTop(HWND hwnd);
// The deepest visible window at a screen point (hidden windows are skipped;
// a disabled child gives its parent). Iconic windows count as their box.
HWND WindowFromPoint(POINT screenPt);
// The child of parent at a point in parent's client coordinates (hidden
// ones included, as on the original), parent itself when the point is in
// it but on no child, 0 when outside.
HWND ChildWindowFromPoint(HWND parent, POINT clientPt);
// Arranges parent's iconic children from the bottom left of its client area.
UINT ArrangeIconicWindows(HWND parent);
// The normal (restored) rectangle of an iconic or maximised window, in the
// parent's client coordinates; the current rectangle otherwise.
BOOL GetRestoredRect(HWND hwnd, RECT* r);

// ---- Focus, activation, capture ---------------------------------------------
// WM_KILLFOCUS to the old window, WM_SETFOCUS to the new; activates the new
// window's top-level window. Returns the old focus.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// Top-level windows only (a child gives its top-level ancestor). Sends
// WM_NCACTIVATE and WM_ACTIVATE to both windows and brings the new one up.
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
// All mouse input goes to the capture window until ReleaseCapture.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// ---- Messages ---------------------------------------------------------------
// Calls the window's procedure at once (0 for an invalid window).
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Queues the message; hwnd 0 posts to the thread (GetMessage returns it with
// hwnd 0). Messages for a window destroyed before they are taken are dropped.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Order of retrieval: posted messages, then WM_QUIT (once PostQuitMessage
// was called), then input (keys and mouse, routed when taken), then
// WM_PAINT for windows with an update region, then due timers. GetMessage
// waits (repainting the screen while it does) and returns FALSE for
// WM_QUIT. filter: hwnd 0 for all windows; min = max = 0 for all messages.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT msgMin, UINT msgMax);
// Never waits. With an empty queue it costs a few nanoseconds: it looks at
// the display (input, screen refresh) only every few milliseconds.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT msgMin, UINT msgMax, UINT removeFlags);
// WM_KEYDOWN / WM_SYSKEYDOWN carrying a typed character (lParam bits 16-23)
// queue WM_CHAR / WM_SYSCHAR, which GetMessage / PeekMessage return next.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);  // WM_TIMER with a TIMERPROC calls it
BOOL WaitMessage();
DWORD GetMessageTime();  // of the message last taken
DWORD GetMessagePos();   // MAKELONG(x, y) in screen pixels
BOOL InSendMessage();

// Key state at the time of the message last taken: negative (high bit set)
// while down. VK_SHIFT, VK_CONTROL, VK_MENU, VK_LBUTTON, VK_RBUTTON, VK_MBUTTON.
SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);
BOOL GetCursorPos(POINT* pt);  // screen pixels of the pointer's cell centre

// The terminal bell (any type; 0xFFFFFFFF too).
BOOL MessageBeep(UINT type);
DWORD GetTickCount();       // the display's clock
UINT GetDoubleClickTime();  // ms within which two presses make a double-click
int GetSystemMetrics(int index);

// ---- Painting ---------------------------------------------------------------
struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = FALSE;  // TRUE when WM_ERASEBKGND did not erase: the painter must
  RECT rcPaint;         // update rectangle, client pixels (cell-aligned)
  BOOL fRestore = FALSE;
  BOOL fIncUpdate = FALSE;
  BYTE rgbReserved[16] = {};
};
// The update region is kept as one rectangle (the union of what was
// invalidated), in client pixels widened to whole cells. A null rect means
// the whole client area. erase asks for WM_ERASEBKGND at BeginPaint.
BOOL InvalidateRect(HWND hwnd, const RECT* r, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* r);
BOOL GetUpdateRect(HWND hwnd, RECT* r, BOOL erase);  // FALSE when nothing to paint
// Sends WM_ERASEBKGND if asked, hands out a DC clipped to the update
// rectangle, and validates it.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// Repaints the non-client parts (after a change of scroll bars, caption or
// menu the window system does it by itself).
void RedrawFrame(HWND hwnd);

// ---- Scroll bars of a window (SB_HORZ, SB_VERT) -----------------------------
// Range 0..100 at creation. A range with min == max hides the bar (and
// clears the style bit); a real range shows it again. Hiding or showing a
// bar changes the client area (WM_SIZE). A click on an arrow or the track
// sends SB_LINE* / SB_PAGE* then SB_ENDSCROLL; dragging the thumb sends
// SB_THUMBTRACK for each new position and SB_THUMBPOSITION at the release.
// While it is dragged the thumb is drawn under the pointer; after the
// release the bar shows the window's own position again.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);  // returns the old position
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
// Moves the client contents (the window's surface) by dx, dy pixels
// (rounded to cells) and invalidates what was uncovered. Null rects: all.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);

// ---- Menu slot of a top-level window (the menu module paints and runs it) ---
BOOL SetMenu(HWND hwnd, HMENU menu);  // 0 removes the menu-bar row
HMENU GetMenu(HWND hwnd);
BOOL DrawMenuBar(HWND hwnd);  // repaints the menu-bar row
// The menu-bar row of a window, screen pixels (empty without a menu).
BOOL GetMenuBarRect(HWND hwnd, RECT* r);

// ---- Caret (one per program; position in the owner's client pixels) ----------
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* pt);
BOOL ShowCaret(HWND hwnd);  // counts: ShowCaret undoes one HideCaret
BOOL HideCaret(HWND hwnd);

// ---- Timers (WM_TIMER; measured on the display's clock) ----------------------
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

}  // namespace win
