/*
 * Creates framework windows and answers their basic messages. Create picks between an MDI child,
 * made by a message to the client window, and an ordinary window; both paths end with HWindow
 * bound and AfterCreate run. Painting and scrolling go through the Scroller when there is one, and
 * otherwise fall to Paint alone or the default procedure.
 */
#include "owl/Window.h"

#include "owl/Application.h"
#include "owl/MDIClient.h"
#include "owl/MDIFrame.h"
#include "win/Kernel.h"
#include "win/Mdi.h"
#include "win/Menu.h"

namespace owl {

using namespace win;

const TResponseTable<TWindow> TWindow::Responses = {
    {kOnMessage, WM_CREATE, &TWindow::WMCreate},   {kOnMessage, WM_PAINT, &TWindow::WMPaint},
    {kOnMessage, WM_SIZE, &TWindow::WMSize},       {kOnMessage, WM_HSCROLL, &TWindow::WMHScroll},
    {kOnMessage, WM_VSCROLL, &TWindow::WMVScroll},
};

TWindow::TWindow(TWindowsObject* parent, std::string_view title) : TWindowsObject(parent) {
  Title = std::string(title);
  if (!parent) {
    Attr.Style = WS_OVERLAPPEDWINDOW;
    Attr.X = Attr.Y = Attr.W = Attr.H = CW_USEDEFAULT;
  } else if (parent->IsMDIFrame()) {
    Attr.Style = WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_VISIBLE;
    Attr.X = Attr.Y = Attr.W = Attr.H = CW_USEDEFAULT;
  } else {
    Attr.Style = WS_CHILD | WS_VISIBLE;
  }
}

TWindow::~TWindow() {
  // A menu that never reached a window is still ours.
  if (Attr.Menu && !menuGiven_) DestroyMenu(Attr.Menu);
}

bool TWindow::IsMDIChildWindow() const {
  return Parent && Parent->IsMDIFrame() && !(Attr.Style & WS_CHILD);
}

void TWindow::AssignMenu(const char* menuName) {
  TApplication* app = GetApplication();
  HMENU old = Attr.Menu;
  Attr.Menu = LoadMenu(app ? app->hInstance : GetModuleHandle(nullptr), menuName);
  if (HWindow) {
    SetMenu(HWindow, Attr.Menu);
    DrawMenuBar(HWindow);
    // From here the window destroys the menu with itself, so the destructor must leave it alone.
    menuGiven_ = Attr.Menu != nullptr;
  }
  // The window gives up the old menu when it takes the new one.
  if (old) DestroyMenu(old);
}

bool TWindow::Create() {
  if (HWindow) return true;
  if (!Register()) {
    Status = -1;
    return false;
  }
  TApplication* app = GetApplication();
  HINSTANCE instance = app ? app->hInstance : GetModuleHandle(nullptr);
  HWND hwnd = nullptr;
  // Messages arrive before the creating call returns; this lets BindWindow match the first one to
  // this object.
  SetCreating(this);
  if (IsMDIChildWindow()) {
    TMDIClient* client = static_cast<TMDIFrame*>(Parent)->ClientWnd;
    // If the client window is not there yet, hwnd stays null and Create fails below.
    if (client && client->HWindow) {
      // Both are set before the request, since the child already receives messages while
      // WM_MDICREATE is being handled.
      DefaultProc = DefMDIChildProc;
      MdiClient = client->HWindow;
      MDICREATESTRUCT create;
      create.szClass = GetClassName();
      create.szTitle = Title.c_str();
      create.hOwner = instance;
      create.x = Attr.X;
      create.y = Attr.Y;
      create.cx = Attr.W;
      create.cy = Attr.H;
      create.style = Attr.Style;
      create.lParam = reinterpret_cast<LPARAM>(Attr.Param);
      hwnd = reinterpret_cast<HWND>(
          SendMessage(client->HWindow, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    }
  } else {
    HWND parent = Parent ? Parent->HWindow : nullptr;
    DWORD style = Attr.Style;
    HMENU menu = Attr.Menu;
    if (Parent) {
      style |= WS_CHILD;
      // For a child window the menu argument of CreateWindowEx carries the control id.
      menu = reinterpret_cast<HMENU>(static_cast<uintptr_t>(Attr.Id));
    }
    hwnd = CreateWindowEx(Attr.ExStyle, GetClassName(), Title.c_str(), style, Attr.X, Attr.Y,
                          Attr.W, Attr.H, parent, menu, instance, Attr.Param);
  }
  // BindWindow clears this when it claims the object; a system class or a failed creation leaves
  // it set, and a later window could be bound to the wrong object.
  SetCreating(nullptr);
  if (!hwnd) {
    MdiClient = nullptr;
    Status = -1;
    return false;
  }
  // Windows with a Parent were not given Attr.Menu, so for them the destructor still frees it.
  if (!Parent && Attr.Menu) menuGiven_ = true;
  // For classes registered with StdWndProc, HWindow was set during creation and WM_CREATE has led
  // to AfterCreate. Other classes missed that, so setup runs here instead.
  if (!HWindow) {
    // A class of the window system's own: take its messages over now.
    DefaultProc = reinterpret_cast<WNDPROC>(
        SetWindowLong(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(StdWndProc)));
    ProcIsOurs = true;
    Attach(hwnd);
    AfterCreate();
  }
  return true;
}

void TWindow::Paint(HDC, PAINTSTRUCT&) {}

void TWindow::AfterCreate() {
  SetupWindow();
  // Comes after SetupWindow so that a scroller made or changed there is shown too.
  if (Scroller) Scroller->SetSBarRange();
}

void TWindow::WMCreate(TMessage& msg) {
  AfterCreate();
  DefWndProc(msg);
}

void TWindow::WMPaint(TMessage&) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(HWindow, &ps);
  if (Scroller) Scroller->BeginView(dc, ps);
  Paint(dc, ps);
  if (Scroller) Scroller->EndView();
  EndPaint(HWindow, &ps);
}

void TWindow::WMSize(TMessage& msg) {
  // A minimized window has no useful client area, so the page sizes from before are kept.
  if (Scroller && msg.WParam != SIZE_MINIMIZED) Scroller->SetPageSize();
  DefWndProc(msg);
}

void TWindow::WMHScroll(TMessage& msg) {
  // A nonzero LParam names a scroll bar control, whose messages do not concern the window's own
  // bars.
  if (Scroller && msg.LParam == 0) {
    // HIWORD is unsigned; the cast keeps a negative thumb position negative.
    Scroller->HScroll(LOWORD(msg.WParam), static_cast<SHORT>(HIWORD(msg.WParam)));
  } else {
    DefWndProc(msg);
  }
}

void TWindow::WMVScroll(TMessage& msg) {
  if (Scroller && msg.LParam == 0) {
    Scroller->VScroll(LOWORD(msg.WParam), static_cast<SHORT>(HIWORD(msg.WParam)));
  } else {
    DefWndProc(msg);
  }
}

}  // namespace owl
