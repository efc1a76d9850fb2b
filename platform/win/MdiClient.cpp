/*
 * Keeps the record of one client window's children in step with the real windows: which exist,
 * which is active, whether they are shown maximised and what the Window menu lists. Proc makes the
 * object on WM_CREATE, finds it again for later messages and hands them to Handle, which calls the
 * matching operation. The operations usually drop dead handles with Prune first, and those that
 * change the active child go through Activate. Window calls can send messages back into this code,
 * so the order in which active_, children_ and maximized_ change around them matters.
 */
#include "win/MdiClient.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "win/Gdi.h"
#include "win/MdiLayout.h"
#include "win/Menu.h"
#include "win/User.h"

namespace win {

namespace {

constexpr char kClientProp[] = "#MdiClient";
// Ids at or above the first child id that the Window-menu list may use.
constexpr UINT kMaxListed = 1000;

// Clients by address. The window property names the entry; a window system
// that goes away without destroying its windows leaves its entries here,
// unreachable from any new window.
std::map<MdiClient*, std::unique_ptr<MdiClient>>& Clients() {
  static std::map<MdiClient*, std::unique_ptr<MdiClient>> clients;
  return clients;
}

// Numbers count from 1 and the first nine get a mnemonic: index 0 with the title "R&D" gives "&1
// R&&D", index 9 gives "10 R&&D". A mnemonic on "10" would be the digit 1 again and clash with the
// first child.
std::string MenuTitle(size_t index, HWND child) {
  std::string title;
  for (char c : GetWindowTextString(child)) {
    title.push_back(c);
    if (c == '&') title.push_back('&');  // shown as itself, not a mnemonic
  }
  std::string number = std::to_string(index + 1);
  if (index < 9) return "&" + number + " " + title;
  return number + " " + title;
}

}  // namespace

MdiClient::MdiClient(HWND hwnd, const CLIENTCREATESTRUCT* ccs) : hwnd_(hwnd) {
  if (ccs != nullptr) {
    windowMenu_ = ccs->hWindowMenu;
    firstId_ = ccs->idFirstChild;
  }
}

MdiClient* MdiClient::From(HWND client) {
  auto* p = static_cast<MdiClient*>(GetProp(client, kClientProp));
  // The pointer is looked up in the map before it is dereferenced, so a property that outlived its
  // object yields null. The handle comparison also rejects an object made for another window.
  if (p == nullptr || Clients().count(p) == 0 || p->hwnd_ != client) return nullptr;
  return p;
}

MdiClient* MdiClient::OfChild(HWND child) {
  MdiClient* client = From(GetParent(child));
  return client != nullptr && client->Manages(child) ? client : nullptr;
}

bool MdiClient::Manages(HWND child) const {
  return child != nullptr && IsWindow(child) &&
         std::find(children_.begin(), children_.end(), child) != children_.end();
}

HWND MdiClient::ChildForId(UINT id) const {
  // The first test keeps the unsigned subtraction from wrapping. With a first id of 100 and three
  // children, 102 gives index 2 and 103 gives null.
  if (id < firstId_ || id - firstId_ >= children_.size()) return nullptr;
  HWND child = children_[id - firstId_];
  return IsWindow(child) ? child : nullptr;
}

bool MdiClient::ShowsMaximized() const {
  // The flag alone is not enough: it can stay set while an icon is the active child, and then the
  // view does not count as maximised.
  return maximized_ && IsWindow(active_) && IsZoomed(active_);
}

// ---- Bookkeeping ---------------------------------------------------------------

void MdiClient::Prune() {
  size_t before = children_.size();
  children_.erase(
      std::remove_if(children_.begin(), children_.end(), [](HWND h) { return !IsWindow(h); }),
      children_.end());
  // No successor is chosen here; active_ stays null until a later Activate.
  if (!IsWindow(active_)) active_ = nullptr;
  if (children_.size() != before) Renumber();
}

void MdiClient::Renumber() {
  for (size_t i = 0; i < children_.size(); ++i) {
    // ChildForId uses the id as an index into children_, so ids must stay without gaps. When the
    // second of three children goes, the third takes over its id.
    SetWindowLong(children_[i], GWL_ID, static_cast<LONG_PTR>(firstId_ + i));
  }
}

std::vector<HWND> MdiClient::ZOrder() const {
  std::vector<HWND> order;
  for (HWND h = GetWindow(hwnd_, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
    // Windows under the client that are not in the list are skipped, which includes a child whose
    // creation has not finished.
    if (std::find(children_.begin(), children_.end(), h) != children_.end()) order.push_back(h);
  }
  return order;
}

RECT MdiClient::ArrangeArea() const {
  RECT area;
  GetClientRect(hwnd_, &area);
  bool icons = std::any_of(children_.begin(), children_.end(),
                           [](HWND h) { return IsWindowVisible(h) && IsIconic(h); });
  if (icons) {
    // Leave the bottom row of icons uncovered.
    int spacing = GetSystemMetrics(SM_CYICONSPACING);
    // The maximum keeps the height from going negative: a client 30 pixels high with an icon
    // spacing of 40 gives bottom 0, not -10.
    area.bottom = std::max(area.top, area.bottom - spacing);
  }
  return area;
}

void MdiClient::RefreshWindowMenu() {
  Prune();
  if (!IsMenu(windowMenu_)) return;
  // Take out the old list and the separator in front of it.
  int firstListed = -1;
  // Walking backwards keeps the positions still to be visited valid after a deletion. It also
  // leaves firstListed at the lowest position removed, which is where the separator test below
  // needs it.
  for (int i = GetMenuItemCount(windowMenu_) - 1; i >= 0; --i) {
    UINT id = GetMenuItemID(windowMenu_, i);
    // GetMenuItemID gives 0xFFFFFFFF for an item that opens a submenu, so such items are left
    // alone.
    if (id != 0xFFFFFFFFu && id >= firstId_ && id - firstId_ < kMaxListed &&
        !(GetMenuState(windowMenu_, i, MF_BYPOSITION) & MF_SEPARATOR)) {
      DeleteMenu(windowMenu_, i, MF_BYPOSITION);
      firstListed = i;
    }
  }
  if (firstListed > 0 &&
      (GetMenuState(windowMenu_, firstListed - 1, MF_BYPOSITION) & MF_SEPARATOR)) {
    DeleteMenu(windowMenu_, firstListed - 1, MF_BYPOSITION);
  }
  // With no children the list is only taken out and no separator is added. WM_MDISETMENU relies on
  // this to clear the old menu.
  if (children_.empty()) return;
  AppendMenu(windowMenu_, MF_SEPARATOR, 0, nullptr);
  // The limit matches the id range used for removal above, so each item added here can be found
  // again by the next refresh.
  for (size_t i = 0; i < children_.size() && i < kMaxListed; ++i) {
    UINT flags = MF_STRING | (children_[i] == active_ ? MF_CHECKED : MF_UNCHECKED);
    AppendMenu(windowMenu_, flags, firstId_ + i, MenuTitle(i, children_[i]).c_str());
  }
}

void MdiClient::FocusActive() {
  if (!IsWindow(active_)) return;
  HWND frame = GetParent(hwnd_);
  HWND top = frame != nullptr ? frame : hwnd_;
  while (GetParent(top) != nullptr) top = GetParent(top);
  if (GetActiveWindow() != top) return;  // a dialog or another window has the user
  HWND focus = GetFocus();
  // A control inside the active child may hold the focus already; moving it to the child itself
  // would take the user out of that control.
  if (focus == active_ || IsChild(active_, focus)) return;
  if (GetMenuTrackingWindow() != nullptr) return;  // the menu holds the keyboard
  SetFocus(active_);
}

// ---- Children ------------------------------------------------------------------

HWND MdiClient::Create(const MDICREATESTRUCT& cs) {
  Prune();
  RECT client;
  GetClientRect(hwnd_, &client);
  // The index is the number of children ever made, not the number present, so default positions
  // keep stepping on after some have been closed.
  RECT place = DefaultChildRect(client, created_);
  // The horizontal values decide for both axes: with x at CW_USEDEFAULT the given y is ignored,
  // and with cx at CW_USEDEFAULT the given cy is. A default cy alone replaces just the height.
  int x = cs.x == CW_USEDEFAULT ? place.left : cs.x;
  int y = cs.x == CW_USEDEFAULT ? place.top : cs.y;
  int w = cs.cx == CW_USEDEFAULT ? place.right - place.left : cs.cx;
  int h = cs.cx == CW_USEDEFAULT || cs.cy == CW_USEDEFAULT ? place.bottom - place.top : cs.cy;
  // The visible, minimised and maximised bits are held back until the child is in children_,
  // because Activate, Minimize and Maximize ignore a window that is not managed.
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                (cs.style & ~(WS_POPUP | WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE));
  // Prune has just closed any gaps, so the list size is the next free index.
  UINT id = firstId_ + static_cast<UINT>(children_.size());
  MDICREATESTRUCT params = cs;
  HWND child =
      CreateWindowEx(WS_EX_MDICHILD, cs.szClass, cs.szTitle, style, x, y, w, h, hwnd_,
                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), cs.hOwner, &params);
  if (child == nullptr) return nullptr;
  ++created_;
  children_.push_back(child);
  bool maximize = (cs.style & WS_MAXIMIZE) || ShowsMaximized();
  ShowWindow(child, SW_SHOW);
  Activate(child);
  // WS_MINIMIZE wins over both WS_MAXIMIZE and a maximised view taken over from the previous
  // child.
  if (cs.style & WS_MINIMIZE) {
    Minimize(child);
  } else if (maximize) {
    Maximize(child);
  }
  RefreshWindowMenu();
  return child;
}

void MdiClient::Activate(HWND child) {
  Prune();
  if (!Manages(child)) return;
  HWND old = active_;
  // An already active child is just raised and focused. It gets no second WM_MDIACTIVATE, and the
  // menu is not rebuilt.
  if (old == child) {
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    FocusActive();
    return;
  }
  // This has to be read before active_ changes, because ShowsMaximized looks at the active child.
  // An icon is activated as an icon and not blown up.
  bool keepMaximized = ShowsMaximized() && !IsIconic(child);
  active_ = child;
  if (IsWindow(old)) SendMessage(old, WM_NCACTIVATE, FALSE, 0);
  SendMessage(child, WM_NCACTIVATE, TRUE, 0);
  SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (keepMaximized) {
    if (IsWindow(old) && IsZoomed(old)) ShowWindow(old, SW_SHOWNOACTIVATE);
    if (!IsZoomed(child)) ShowWindow(child, SW_MAXIMIZE);
    maximized_ = true;
  }
  // The old child is tested again, since the messages sent above may have led to its destruction.
  if (IsWindow(old)) {
    SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old),
                reinterpret_cast<LPARAM>(child));
  }
  // While handling its message the old child may have activated yet another one. Then this child
  // is no longer active and is not told that it gained activation.
  if (active_ == child) {
    SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old),
                reinterpret_cast<LPARAM>(child));
  }
  FocusActive();
  RefreshWindowMenu();
}

void MdiClient::Remove(HWND child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  if (child == active_) {
    bool wasMaximized = ShowsMaximized();
    HWND next = nullptr;
    for (HWND h : ZOrder()) {
      if (h != child && IsWindow(h)) {
        next = h;
        break;
      }
    }
    if (next != nullptr) {
      // The next child inherits the maximised view; the closing one does not
      // need to be restored on its way out.
      active_ = nullptr;
      // With active_ cleared, Activate sees no previous child and sends it nothing, so the closing
      // child gets its messages here.
      SendMessage(child, WM_NCACTIVATE, FALSE, 0);
      SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child),
                  reinterpret_cast<LPARAM>(next));
      Activate(next);
      // Activate could not carry the maximised view over, as ShowsMaximized is false without an
      // active child. An icon that comes next stays an icon.
      if (wasMaximized && IsWindow(next) && !IsZoomed(next) && !IsIconic(next)) Maximize(next);
    } else {
      active_ = nullptr;
      maximized_ = false;
      SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
    }
  }
  children_.erase(std::find(children_.begin(), children_.end(), child));
  Renumber();
}

void MdiClient::Destroy(HWND child) {
  Prune();
  if (!Manages(child)) return;
  // The focus must be read now, because Remove may already move it to the next child.
  bool hadFocus = GetFocus() == child || IsChild(child, GetFocus());
  // Taking the child off the list before DestroyWindow means that its WM_DESTROY finds no client
  // in DefMDIChildProc, so ChildGone does not run for it as well.
  Remove(child);
  DestroyWindow(child);
  RefreshWindowMenu();
  // After the last child the client itself takes the focus, but not when the focus was somewhere
  // else to begin with.
  if (active_ == nullptr && hadFocus) {
    HWND frame = GetParent(hwnd_);
    if (frame == nullptr || GetActiveWindow() == frame) SetFocus(hwnd_);
  }
}

void MdiClient::ChildGone(HWND child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  if (closing_) {
    // Every child goes: nobody is to be activated or listed any more.
    children_.erase(it);
    if (child == active_) active_ = nullptr;
    return;
  }
  Remove(child);
  RefreshWindowMenu();
}

void MdiClient::Next(HWND child, bool previous) {
  Prune();
  HWND current = child != nullptr ? child : active_;
  std::vector<HWND> order = ZOrder();
  if (order.size() < 2 || !Manages(current)) return;
  auto at = std::find(order.begin(), order.end(), current);
  if (at == order.end()) return;
  // Going back raises the bottom child, which undoes a forward step. From the order A, B, C, next
  // activates B and sends A to the bottom, giving B, C, A; previous then raises A and gives A, B,
  // C again.
  if (previous) {
    Activate(order.back());
    return;
  }
  auto next = std::next(at) == order.end() ? order.begin() : std::next(at);
  HWND target = *next;
  Activate(target);
  // The one left goes to the bottom, so that repeating the key visits every child.
  SetWindowPos(current, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MdiClient::Maximize(HWND child) {
  Prune();
  if (!Manages(child)) return;
  // At most one child stays maximised, so the others return to their normal size before this one
  // grows.
  for (HWND h : children_) {
    if (h != child && IsZoomed(h)) ShowWindow(h, SW_SHOWNOACTIVATE);
  }
  maximized_ = true;
  if (!IsZoomed(child)) ShowWindow(child, SW_MAXIMIZE);
  Activate(child);
}

void MdiClient::Restore(HWND child) {
  Prune();
  if (!Manages(child)) return;
  // Whether the child is maximised must be asked before ShowWindow changes it. An icon leaves the
  // flag alone, so one restored while another child is maximised comes up maximised through
  // Activate.
  if (IsZoomed(child)) maximized_ = false;
  if (IsZoomed(child) || IsIconic(child)) ShowWindow(child, SW_RESTORE);
  Activate(child);
}

void MdiClient::Minimize(HWND child) {
  Prune();
  if (!Manages(child)) return;
  if (IsZoomed(child)) maximized_ = false;
  if (!IsIconic(child)) ShowWindow(child, SW_SHOWMINNOACTIVE);
  // When the others are all icons, or there are none, the minimised child stays the active one.
  if (child == active_) {
    // The next child that is not an icon takes over, if there is one.
    for (HWND h : ZOrder()) {
      if (h != child && !IsIconic(h)) {
        Activate(h);
        break;
      }
    }
  }
  RefreshWindowMenu();
}

void MdiClient::Tile(WPARAM flags) {
  Prune();
  if (ShowsMaximized()) {
    ShowWindow(active_, SW_SHOWNOACTIVATE);
    maximized_ = false;
  }
  // Filled top first, so an active child on top gets the first rectangle. Hidden children and
  // icons keep their places.
  std::vector<HWND> tiled;
  for (HWND h : ZOrder()) {
    if (!IsWindowVisible(h) || IsIconic(h)) continue;
    if ((flags & MDITILE_SKIPDISABLED) && !IsWindowEnabled(h)) continue;
    tiled.push_back(h);
  }
  std::vector<RECT> rects =
      TileRects(ArrangeArea(), static_cast<int>(tiled.size()), (flags & MDITILE_HORIZONTAL) != 0);
  for (size_t i = 0; i < tiled.size(); ++i) {
    const RECT& r = rects[i];
    MoveWindow(tiled[i], r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  }
}

void MdiClient::Cascade(WPARAM flags) {
  Prune();
  if (ShowsMaximized()) {
    ShowWindow(active_, SW_SHOWNOACTIVATE);
    maximized_ = false;
  }
  // Bottom first, so the active child ends on top with the deepest step.
  std::vector<HWND> order = ZOrder();
  // With C on top of B on top of A, A gets the top left position, B one step and C two. Moving
  // them in this order leaves the z-order as it is.
  std::reverse(order.begin(), order.end());
  std::vector<HWND> cascaded;
  for (HWND h : order) {
    if (!IsWindowVisible(h) || IsIconic(h)) continue;
    if ((flags & MDITILE_SKIPDISABLED) && !IsWindowEnabled(h)) continue;
    cascaded.push_back(h);
  }
  std::vector<RECT> rects = CascadeRects(ArrangeArea(), static_cast<int>(cascaded.size()));
  for (size_t i = 0; i < cascaded.size(); ++i) {
    const RECT& r = rects[i];
    MoveWindow(cascaded[i], r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  }
}

void MdiClient::ArrangeIcons() {
  Prune();
  ArrangeIconicWindows(hwnd_);
}

// ---- The window procedure --------------------------------------------------------

LRESULT MdiClient::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    const auto* ccs =
        cs != nullptr ? static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams) : nullptr;
    std::unique_ptr<MdiClient> client(new MdiClient(hwnd, ccs));
    // The raw pointer is taken before the move, as it serves both as the map key and as the
    // property value.
    MdiClient* raw = client.get();
    Clients()[raw] = std::move(client);
    SetProp(hwnd, kClientProp, raw);
    return 0;
  }
  MdiClient* client = From(hwnd);
  // The flag makes ChildGone just forget the children that are destroyed along with the client,
  // without activating a successor for each.
  if (msg == WM_DESTROY && client != nullptr) client->closing_ = true;
  if (msg == WM_NCDESTROY) {
    if (client != nullptr) {
      // The property goes before the object, so a later lookup on this window finds nothing. The
      // client pointer is dead after the erase, and the default call below uses just the handle.
      RemoveProp(hwnd, kClientProp);
      Clients().erase(client);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  if (client == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
  return client->Handle(msg, wParam, lParam);
}

LRESULT MdiClient::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND child = reinterpret_cast<HWND>(wParam);
  switch (msg) {
    case WM_MDICREATE: {
      const auto* cs = reinterpret_cast<const MDICREATESTRUCT*>(lParam);
      return cs == nullptr ? 0 : reinterpret_cast<LRESULT>(Create(*cs));
    }
    case WM_MDIDESTROY:
      Destroy(child);
      return 0;
    case WM_MDIACTIVATE:
      Activate(child);
      return 0;
    case WM_MDIGETACTIVE: {
      Prune();
      if (lParam != 0) *reinterpret_cast<BOOL*>(lParam) = ShowsMaximized() ? TRUE : FALSE;
      return reinterpret_cast<LRESULT>(active_);
    }
    case WM_MDINEXT:
      Next(child, lParam != 0);
      return 0;
    case WM_MDIMAXIMIZE:
      Maximize(child);
      return 0;
    case WM_MDIRESTORE:
      Restore(child);
      return 0;
    case WM_MDITILE:
      Tile(wParam);
      return TRUE;
    case WM_MDICASCADE:
      Cascade(wParam);
      return TRUE;
    case WM_MDIICONARRANGE:
      ArrangeIcons();
      return 0;
    case WM_MDISETMENU: {
      HWND frame = GetParent(hwnd_);
      HMENU old = GetMenu(frame);
      HMENU frameMenu = reinterpret_cast<HMENU>(wParam);
      HMENU windowMenu = reinterpret_cast<HMENU>(lParam);
      if (windowMenu != nullptr && windowMenu != windowMenu_) {
        // Take the list out of the old Window menu, then list in the new one.
        std::vector<HWND> listed;
        // RefreshWindowMenu sees an empty list and so only removes items. This has to happen while
        // windowMenu_ still names the old menu.
        listed.swap(children_);
        RefreshWindowMenu();
        children_ = std::move(listed);
        windowMenu_ = windowMenu;
      }
      if (frameMenu != nullptr && frameMenu != old) SetMenu(frame, frameMenu);
      RefreshWindowMenu();
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_MDIREFRESHMENU:
      RefreshWindowMenu();
      return reinterpret_cast<LRESULT>(GetMenu(GetParent(hwnd_)));
    case WM_SETFOCUS:
      Prune();
      // While a menu is open the client keeps the focus itself and does not pass it to the child.
      if (IsWindow(active_) && GetMenuTrackingWindow() == nullptr) SetFocus(active_);
      return 0;
    case WM_SIZE:
      // A maximised child has to follow the client's new size, whereas others keep theirs.
      if (ShowsMaximized()) {
        MoveWindow(active_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      }
      ArrangeIconicWindows(hwnd_);
      return DefWindowProc(hwnd_, msg, wParam, lParam);
    case WM_SYSCOMMAND:
      // The client has no caption of its own: its system keys are the frame's.
      if (GetParent(hwnd_) != nullptr) {
        return SendMessage(GetParent(hwnd_), msg, wParam, lParam);
      }
      return 0;
    default:
      return DefWindowProc(hwnd_, msg, wParam, lParam);
  }
}

}  // namespace win
