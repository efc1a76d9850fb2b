// The menu tracker (MenuTracker.h): starting and ending, the titles and the
// popup's place, moving between titles and items, choosing, and the window
// procedure of the tracker and popup windows. Its answers to keys and the
// mouse are in MenuTrackerInput.cpp.
#include "win/MenuTracker.h"

#include <algorithm>

#include "win/Gdi.h"
#include "win/Menu.h"
#include "win/MenuTable.h"
#include "win/MenuText.h"
#include "win/SystemMenu.h"
#include "win/User.h"

namespace win {

namespace {

constexpr char kTrackerClass[] = "#MenuTracker";
// Passed in the menu argument of CreateWindowEx, which for a child window is its control id.
constexpr int kTrackerId = 0xFFF0;

// Columns inside a popup: frame, check mark, label, gap, key text, blank, frame.
constexpr int kLabelColumn = 2;
// Counted only when at least one item has key text.
constexpr int kKeyGap = 2;

// Asked when an item is to run its command. The highlight follows a looser rule: it skips
// separators but can rest on grayed and disabled items.
bool Choosable(const MenuItem& item) {
  return !(item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR));
}

}  // namespace

MenuTracker& MenuTracker::Instance() {
  static MenuTracker tracker;
  return tracker;
}

// A window class needs a plain function pointer, so this static function passes each message to
// the single tracker.
LRESULT MenuTracker::TrackerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return Instance().Handle(hwnd, msg, wParam, lParam);
}

void MenuTracker::EnsureClass() {
  WNDCLASS wc;
  // A class that is already registered is kept, so each Start can call this.
  if (GetClassInfo(nullptr, kTrackerClass, &wc)) return;
  wc = WNDCLASS{};
  wc.lpfnWndProc = &MenuTracker::TrackerProc;
  wc.hbrBackground = GetSysColorBrush(COLOR_MENU);
  wc.lpszClassName = kTrackerClass;
  RegisterClass(&wc);
}

int MenuTracker::HighlightedTitle(HWND frame) const {
  // A system menu is not part of the bar, and title_ may still hold a value from earlier bar
  // tracking, so no title is lit for it.
  if (state_ == State::kIdle || frame != frame_ || system_) return -1;
  return title_;
}

HWND GetMenuTrackingWindow() {
  return MenuTracker::Instance().Frame();
}

void EndMenu() {
  MenuTracker::Instance().End();
}

// Only forgets: it destroys neither windows nor menus. Call it when they are already gone or
// going, and use End to close an open menu.
void MenuTracker::Reset() {
  state_ = State::kIdle;
  frame_ = nullptr;
  menu_ = nullptr;
  window_ = nullptr;
  popup_ = nullptr;
  prevFocus_ = nullptr;
  item_ = -1;
  buttonDown_ = false;
  dropped_ = false;
  ending_ = false;
  system_ = false;
}

// ---- Entry ---------------------------------------------------------------------

bool MenuTracker::Start(HWND frame, HMENU menu) {
  // There is one tracker, so a menu that is still open is closed before the fields are filled
  // again.
  if (state_ != State::kIdle) End();
  if (!IsWindow(frame) || !IsWindowEnabled(frame) || !IsMenu(menu)) return false;
  if (GetMenuItemCount(menu) <= 0) return false;
  EnsureClass();
  frame_ = frame;
  menu_ = menu;
  // Saved before the tracker window takes the focus, so that End can give it back.
  prevFocus_ = GetFocus();
  item_ = -1;
  buttonDown_ = false;
  // Sent, not posted, so the program's changes to the menu are in place before titles are laid out
  // or a popup is measured.
  SendMessage(frame, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  // The program may have closed the menu or the frame while preparing it.
  if (!IsWindow(frame) || !IsMenu(menu)) return false;
  // A child of zero size: it covers nothing on the frame and exists to receive the keys and the
  // captured mouse.
  window_ = CreateWindowEx(0, kTrackerClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0,
                           0, frame, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kTrackerId)),
                           nullptr, nullptr);
  if (window_ == nullptr) return false;
  // Made hidden and shown without activation, so the frame stays the active window.
  popup_ =
      CreateWindowEx(0, kTrackerClass, "", WS_POPUP, 0, 0, 0, 0, frame, nullptr, nullptr, nullptr);
  // Both windows are needed, so the first is taken down again and state_ stays idle.
  if (popup_ == nullptr) {
    DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  // Set before the focus moves, because Handle acts on input and on loss of focus only while the
  // state is not idle.
  state_ = State::kBar;
  SetFocus(window_);
  // With the capture, mouse messages reach window_ even while the pointer is over the popup or
  // outside the frame.
  SetCapture(window_);
  return true;
}

void MenuTracker::BeginWithKey(HWND frame, HMENU menu, UINT key) {
  if (key == 0) {
    // F10 or Alt alone works as a toggle: pressed again on the same frame it closes the menu.
    if (state_ != State::kIdle && frame == frame_) {
      End();
      return;
    }
    if (!Start(frame, menu)) return;
    // Selects the first title without opening its popup. title_ holds a menu position, so a
    // leading separator makes it 1, not 0.
    title_ = Titles().empty() ? 0 : Titles().front().position;
    DrawMenuBar(frame_);
    return;
  }
  if (key == ' ') return;  // the system menu: frames here have none to open
  MenuData* data = MenuTable::Instance().Get(menu);
  if (data == nullptr || !IsWindowEnabled(frame)) return;
  int found = -1;
  // The search stops at the first match, so of two titles with the same mnemonic the earlier one
  // is used.
  for (size_t i = 0; i < data->items.size() && found < 0; ++i) {
    if (!(data->items[i].flags & MF_SEPARATOR) &&
        MenuText::Parse(data->items[i].text).Matches(static_cast<unsigned char>(key))) {
      found = static_cast<int>(i);
    }
  }
  if (found < 0) {
    MessageBeep(0);
    return;
  }
  const MenuItem& item = data->items[found];
  if (!(item.flags & MF_POPUP)) {
    // A command on the bar itself runs at once.
    if (Choosable(item)) {
      PostMessage(frame, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(item.id), 0), 0);
    }
    return;
  }
  if (!Start(frame, menu)) return;
  // The keyboard way in highlights the popup's first item; BeginWithMouse passes -1 and leaves
  // none highlighted.
  OpenTitle(found, 0);
}

void MenuTracker::BeginWithMouse(HWND frame, HMENU menu, POINT screenPt) {
  RECT bar;
  if (!GetMenuBarRect(frame, &bar)) return;
  std::vector<MenuBarTitle> titles = LayoutMenuBar(menu, bar);
  int at = MenuBarTitleAt(titles, screenPt);
  // The hit test comes before Start, so a press on the empty part of the bar neither takes the
  // focus nor sends WM_INITMENU.
  if (at < 0) return;
  if (!Start(frame, menu)) return;
  // Set after Start, which clears it.
  buttonDown_ = true;
  OpenTitle(titles[at].position, -1);
}

void MenuTracker::BeginSystemMenu(HWND window, POINT anchor, int anchorTop, const RECT& mark) {
  if (state_ != State::kIdle) End();
  if (!IsWindow(window) || !IsWindowEnabled(window)) return;
  HMENU menu = MakeSystemMenu(window);
  if (!Start(window, menu)) {
    DestroyMenu(menu);
    return;
  }
  // Marks the menu as the tracker's own, so that End destroys it. Until Start has succeeded, this
  // function has to free it.
  system_ = true;
  anchor_ = anchor;
  anchorTop_ = anchorTop;
  mark_ = mark;
  openedAt_ = GetMessageTime();
  // The 1 in the high word tells the program that this is the window menu; OpenTitle sends 0
  // there.
  SendMessage(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, 1));
  // The program may have ended tracking or destroyed the menu while handling the message.
  if (state_ == State::kIdle || !IsMenu(menu)) return;
  state_ = State::kPopup;
  item_ = -1;
  // An empty mark means the menu was opened from the keyboard, so its first item is highlighted.
  // state_ must already be kPopup, or OpenMenu would give MoveItem no menu.
  if (IsRectEmpty(&mark_)) MoveItem(1);
  PlacePopup();
}

void MenuTracker::End() {
  // The calls below send messages that can lead back here; ending_ and the idle state set next
  // turn such calls away.
  if (state_ == State::kIdle || ending_) return;
  ending_ = true;
  // Copied because handlers that run during the calls below may reset the fields.
  HWND window = window_;
  HWND popup = popup_;
  HWND frame = frame_;
  HWND prev = prevFocus_;
  state_ = State::kIdle;
  if (GetCapture() == window) ReleaseCapture();
  // Focus is handed back only if the tracker still has it; when the user has moved to another
  // window, that choice stands.
  if (GetFocus() == window) {
    if (IsWindow(prev) && prev != window) {
      SetFocus(prev);
    } else if (IsWindow(frame)) {
      SetFocus(frame);
    }
  }
  if (IsWindow(popup)) DestroyWindow(popup);
  if (IsWindow(window)) DestroyWindow(window);
  // A system menu was made for this one use and is freed. A bar menu belongs to its window, so the
  // bar is only redrawn, now without a highlight because the state is idle.
  if (system_) {
    DestroyMenu(menu_);
  } else if (IsWindow(frame)) {
    DrawMenuBar(frame);
  }
  Reset();
}

// ---- Geometry --------------------------------------------------------------------

std::vector<MenuBarTitle> MenuTracker::Titles() const {
  // A system menu has no bar titles, so callers that walk the titles find nothing to do.
  if (system_) return {};
  RECT bar;
  if (!GetMenuBarRect(frame_, &bar)) return {};
  return LayoutMenuBar(menu_, bar);
}

int MenuTracker::TitleByMnemonic(unsigned char c) const {
  MenuData* data = MenuTable::Instance().Get(menu_);
  if (data == nullptr) return -1;
  // Only titles that have room on the bar are searched, and the result is a menu position.
  for (const MenuBarTitle& t : Titles()) {
    if (MenuText::Parse(data->items[t.position].text).Matches(c)) return t.position;
  }
  return -1;
}

HMENU MenuTracker::OpenMenu() const {
  if (state_ != State::kPopup) return nullptr;
  // For a system menu menu_ is itself the popup; for a bar it is the menu that holds the popups.
  return system_ ? menu_ : GetSubMenu(menu_, title_);
}

void MenuTracker::HidePopup() {
  ShowWindow(popup_, SW_HIDE);
  // With an empty box ItemAt finds no item, so a hidden popup cannot be hit.
  SetRectEmpty(&popupBox_);
}

void MenuTracker::PlacePopup() {
  MenuData* popup = MenuTable::Instance().Get(OpenMenu());
  std::vector<MenuBarTitle> titles = Titles();
  auto title = std::find_if(titles.begin(), titles.end(),
                            [&](const MenuBarTitle& t) { return t.position == title_; });
  // The title can be missing when the bar has become too narrow for it. The iterator is read below
  // only for bar menus, where this test has shown it to be valid.
  if (popup == nullptr || (!system_ && title == titles.end())) {
    HidePopup();
    return;
  }
  int labelCells = 0;
  int keyCells = 0;
  for (const MenuItem& item : popup->items) {
    MenuText text = MenuText::Parse(item.text);
    labelCells = std::max(labelCells, static_cast<int>(text.label.size()));
    keyCells = std::max(keyCells, static_cast<int>(text.keyText.size()));
  }
  // With a longest label of 8 cells and a longest key name of 6, this is 2 + 8 + (2 + 6) + 2 = 20
  // columns; without key names it would be 12.
  int columns = kLabelColumn + labelCells + (keyCells > 0 ? kKeyGap + keyCells : 0) + 2;
  // The two extra rows are the top and bottom of the frame.
  int rows = static_cast<int>(popup->items.size()) + 2;
  int width = columns * kCellWidth;
  int height = rows * kCellHeight;
  // Under the title (or the system menu's anchor), moved left if it would
  // leave the screen; a system menu that does not fit below goes above.
  const int left = system_ ? anchor_.x : title->box.left;
  // The outer max comes last, so a popup wider than the screen starts at 0. With left 600, width
  // 160 and a 640 pixel screen, x is 480.
  int x = std::max(0, std::min<int>(left, GetSystemMetrics(SM_CXSCREEN) - width));
  int y = system_ ? anchor_.y : title->box.bottom;
  if (system_ && y + height > GetSystemMetrics(SM_CYSCREEN)) {
    y = std::max(0, anchorTop_ - height);
  }
  MoveWindow(popup_, x, y, width, height, TRUE);
  // Shown without activation, so the frame stays active and window_ keeps the keyboard.
  ShowWindow(popup_, SW_SHOWNA);
  SetWindowPos(popup_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  InvalidateRect(popup_, nullptr, TRUE);
  // Kept in screen coordinates for ItemAt; it must be read after the move.
  GetWindowRect(popup_, &popupBox_);
}

int MenuTracker::ItemAt(POINT screenPt) const {
  MenuData* popup = MenuTable::Instance().Get(OpenMenu());
  if (popup == nullptr) return -1;
  RECT inner = popupBox_;
  // Cuts off the one-cell frame, so that row 0 is the first item, just as PaintPopup draws it.
  InflateRect(&inner, -kCellWidth, -kCellHeight);
  if (!PtInRect(&inner, screenPt)) return -1;
  int row = (screenPt.y - inner.top) / kCellHeight;
  if (row < 0 || row >= static_cast<int>(popup->items.size())) return -1;
  // Separators count as no item. Grayed and disabled items are returned, and Choose refuses them.
  if (popup->items[row].flags & MF_SEPARATOR) return -1;
  return row;
}

// ---- Moving ----------------------------------------------------------------------

void MenuTracker::OpenTitle(int title, int select) {
  // title is a position in menu_, not an index into Titles().
  title_ = title;
  item_ = -1;
  HMENU popup = GetSubMenu(menu_, title);
  if (popup == nullptr) {
    // A command on the bar itself: shown selected, chosen by Enter or a release.
    state_ = State::kBar;
    HidePopup();
    DrawMenuBar(frame_);
    return;
  }
  SendMessage(frame_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(title, 0));
  // The handler may have closed the menu or destroyed the popup. Its items are fetched only after
  // this, so they include the program's changes.
  if (state_ == State::kIdle || !IsMenu(popup)) return;
  state_ = State::kPopup;
  // Remembers that popups are being shown. It stays set while a plain command on the bar is
  // selected, so that MoveTitle opens the popup of the next title.
  dropped_ = true;
  MenuData* data = MenuTable::Instance().Get(popup);
  int count = static_cast<int>(data->items.size());
  // 0 highlights the first item that is not a separator, 1 the last; any other value leaves none
  // highlighted.
  if (select == 0 || select == 1) {
    for (int n = 0; n < count; ++n) {
      int i = select == 0 ? n : count - 1 - n;
      if (!(data->items[i].flags & MF_SEPARATOR)) {
        item_ = i;
        break;
      }
    }
  }
  PlacePopup();
  DrawMenuBar(frame_);
}

void MenuTracker::ShowBar() {
  state_ = State::kBar;
  // Cleared so that moving along the bar afterwards only changes the selected title.
  dropped_ = false;
  item_ = -1;
  HidePopup();
  DrawMenuBar(frame_);
}

void MenuTracker::MoveTitle(int step) {
  std::vector<MenuBarTitle> titles = Titles();
  if (titles.empty()) return;
  int n = static_cast<int>(titles.size());
  // If title_ is not among the laid-out titles, the step is taken from the first one.
  int at = 0;
  for (int i = 0; i < n; ++i) {
    if (titles[i].position == title_) at = i;
  }
  // Adding n keeps the index from going negative: with 4 titles, one step left from 0 gives (-1 +
  // 4) % 4 = 3.
  int next = titles[((at + step) % n + n) % n].position;
  if (state_ == State::kPopup || dropped_) {
    OpenTitle(next, 0);
  } else {
    title_ = next;
    DrawMenuBar(frame_);
  }
}

void MenuTracker::MoveItem(int step) {
  MenuData* popup = MenuTable::Instance().Get(OpenMenu());
  if (popup == nullptr) return;
  int count = static_cast<int>(popup->items.size());
  int i = item_;
  // At most count steps are taken, so a popup made only of separators ends the loop with the
  // highlight unchanged.
  for (int n = 0; n < count; ++n) {
    // With nothing highlighted, moving down starts at the first item and moving up at the last.
    if (i < 0) {
      i = step > 0 ? 0 : count - 1;
    } else {
      i = ((i + step) % count + count) % count;
    }
    if (!(popup->items[i].flags & MF_SEPARATOR)) {
      item_ = i;
      InvalidateRect(popup_, nullptr, TRUE);
      return;
    }
  }
}

void MenuTracker::ChooseTitleCommand() {
  MenuData* data = MenuTable::Instance().Get(menu_);
  if (data == nullptr || title_ < 0 || title_ >= static_cast<int>(data->items.size())) return;
  const MenuItem& item = data->items[title_];
  if ((item.flags & MF_POPUP) || !Choosable(item)) return;
  // Copied before End, which clears frame_.
  HWND frame = frame_;
  UINT id = item.id;
  End();
  PostMessage(frame, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
}

void MenuTracker::Choose(int index) {
  MenuData* popup = MenuTable::Instance().Get(OpenMenu());
  if (popup == nullptr || index < 0 || index >= static_cast<int>(popup->items.size())) return;
  const MenuItem& item = popup->items[index];
  if (item.flags & MF_POPUP) return;  // nested popups are not shown
  if (!Choosable(item)) {
    // Refused: the highlight moves there and the menu stays open.
    item_ = index;
    InvalidateRect(popup_, nullptr, TRUE);
    return;
  }
  // Taken before End, which clears these fields and, for a system menu, destroys the menu that
  // item refers to.
  HWND frame = frame_;
  UINT id = item.id;
  const bool system = system_;
  End();
  // Posted, so the command runs after the menu has closed and the screen
  // under it has been restored.
  if (system) {
    // A system command is sent with its whole id, while WM_COMMAND carries only the low 16 bits.
    PostMessage(frame, WM_SYSCOMMAND, id, 0);
  } else {
    PostMessage(frame, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
  }
}

// ---- The tracker window ------------------------------------------------------------

void MenuTracker::PaintPopup(HDC hdc) {
  MenuData* popup = MenuTable::Instance().Get(OpenMenu());
  if (popup == nullptr) return;
  RECT box;
  GetClientRect(popup_, &box);
  HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = SelectObject(hdc, static_cast<HGDIOBJ>(GetSysColorBrush(COLOR_MENU)));
  Rectangle(hdc, box.left, box.top, box.right, box.bottom);
  int oldMode = SetBkMode(hdc, TRANSPARENT);
  for (size_t i = 0; i < popup->items.size(); ++i) {
    const MenuItem& item = popup->items[i];
    // Row 0 is the frame, so item i stands on row i + 1.
    int y = (static_cast<int>(i) + 1) * kCellHeight;
    if (item.flags & MF_SEPARATOR) {
      // Between the side edges, which would otherwise turn into crossings.
      MoveTo(hdc, box.left + kCellWidth, y + kCellHeight / 2);
      LineTo(hdc, box.right - kCellWidth, y + kCellHeight / 2);
      continue;
    }
    bool lit = static_cast<int>(i) == item_;
    if (lit) {
      RECT row{box.left + kCellWidth, y, box.right - kCellWidth, y + kCellHeight};
      FillRect(hdc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    int color = lit                        ? COLOR_HIGHLIGHTTEXT
                : (item.flags & MF_GRAYED) ? COLOR_GRAYTEXT
                                           : COLOR_MENUTEXT;
    SetTextColor(hdc, GetSysColor(color));
    // The mark goes in column 1, between the frame and the label at column 2.
    if (item.flags & MF_CHECKED) TextOut(hdc, kCellWidth, y, "\x95", 1);
    MenuText text = MenuText::Parse(item.text);
    DrawMenuLabel(hdc, kLabelColumn * kCellWidth, y, text);
    if (!text.keyText.empty()) {
      // Right-aligned, leaving a blank and the frame: in a popup of 20 columns a 6-cell key name
      // starts at column 12.
      int x = box.right - (static_cast<int>(text.keyText.size()) + 2) * kCellWidth;
      TextOut(hdc, x, y, text.keyText);
    }
  }
  SetBkMode(hdc, oldMode);
  // The DC gets its earlier brush and pen back, so it does not keep this function's drawing
  // objects.
  SelectObject(hdc, oldBrush);
  SelectObject(hdc, oldPen);
}

LRESULT MenuTracker::Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The bar window and the popup share this procedure, but only the former acts on input; input
  // that reaches the popup is swallowed.
  bool mine = hwnd == window_ && state_ != State::kIdle;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      // BeginPaint and EndPaint run even when nothing is drawn, because otherwise the area would
      // stay invalid and WM_PAINT would keep coming.
      if (hwnd == popup_ && state_ == State::kPopup) PaintPopup(hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (mine) OnKey(static_cast<UINT>(wParam));
      return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
      if (mine) OnChar(static_cast<unsigned char>(wParam), msg == WM_SYSCHAR);
      return 0;
    // Kept from DefWindowProc, which on Windows answers the release of Alt or F10 by entering the
    // menu again.
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      if (mine) {
        POINT pt = MAKEPOINT(lParam);
        // Titles and popup items are hit-tested in screen coordinates.
        ClientToScreen(hwnd, &pt);
        OnMouse(msg, pt);
      }
      return 0;
    case WM_MOUSEACTIVATE:
      // A click on the popup must not activate it, since window_ would lose the focus and the menu
      // would close.
      return MA_NOACTIVATE;
    case WM_KILLFOCUS:
    case WM_CANCELMODE:
      // When End itself moves the focus the state is already idle, so mine is false and this does
      // not run twice.
      if (mine) End();
      return 0;
    case WM_DESTROY:
      // Destroyed with its frame while open: nothing left to close.
      // (the other window goes with the frame too: one is its child, the other owned).
      if (state_ != State::kIdle && !ending_ && (hwnd == window_ || hwnd == popup_)) Reset();
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace win
