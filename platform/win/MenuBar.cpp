/*
 * Places and paints the titles of a window's menu bar and passes its input on to the MenuTracker.
 * LayoutMenuBar is used both for painting here and for the tracker's hit tests, so a title is
 * clicked where it is drawn. The handler object keeps no state: the highlight is asked from the
 * tracker at each paint. InstallMenuBar connects the handler to the current window system.
 */
#include "win/MenuBar.h"

#include "win/Gdi.h"
#include "win/Menu.h"
#include "win/MenuTable.h"
#include "win/MenuText.h"
#include "win/MenuTracker.h"
#include "win/User.h"
#include "win/WindowSystem.h"

namespace win {

std::vector<MenuBarTitle> LayoutMenuBar(HMENU menu, const RECT& bar) {
  std::vector<MenuBarTitle> titles;
  MenuData* data = MenuTable::Instance().Get(menu);
  if (data == nullptr) return titles;
  int x = bar.left + kCellWidth;
  for (size_t i = 0; i < data->items.size(); ++i) {
    const MenuItem& item = data->items[i];
    // A separator takes no room on the bar but still counts as a position: item, separator, item
    // gives titles with positions 0 and 2.
    if (item.flags & MF_SEPARATOR) continue;
    // Only the start of a title is tested, so the last one may run past the right edge.
    if (x >= bar.right) break;
    // "&File" has the label "File", so it takes 4 + 2 = 6 cells.
    int width = (static_cast<int>(MenuText::Parse(item.text).label.size()) + 2) * kCellWidth;
    MenuBarTitle title;
    title.position = static_cast<int>(i);
    title.box = RECT{x, bar.top, x + width, bar.bottom};
    titles.push_back(title);
    x += width;
  }
  return titles;
}

// The result indexes titles, not the menu; read titles[i].position to get the menu item.
int MenuBarTitleAt(const std::vector<MenuBarTitle>& titles, POINT pt) {
  for (size_t i = 0; i < titles.size(); ++i) {
    if (PtInRect(&titles[i].box, pt)) return static_cast<int>(i);
  }
  return -1;
}

MenuBar& MenuBar::Instance() {
  static MenuBar bar;
  return bar;
}

void MenuBar::Paint(HWND hwnd, HMENU menu, HDC hdc, const RECT& bar) {
  FillRect(hdc, &bar, GetSysColorBrush(COLOR_MENU));
  MenuData* data = MenuTable::Instance().Get(menu);
  if (data == nullptr) return;
  int highlighted = MenuTracker::Instance().HighlightedTitle(hwnd);
  int oldMode = SetBkMode(hdc, TRANSPARENT);
  for (const MenuBarTitle& title : LayoutMenuBar(menu, bar)) {
    const MenuItem& item = data->items[title.position];
    // Both are menu positions. When nothing is to be lit the tracker answers -1, which matches no
    // title.
    bool lit = title.position == highlighted;
    if (lit) FillRect(hdc, &title.box, GetSysColorBrush(COLOR_HIGHLIGHT));
    // The highlight colour wins over gray, so a grayed title looks like any other while it is
    // selected.
    int color = lit                        ? COLOR_HIGHLIGHTTEXT
                : (item.flags & MF_GRAYED) ? COLOR_GRAYTEXT
                                           : COLOR_MENUTEXT;
    SetTextColor(hdc, GetSysColor(color));
    DrawMenuLabel(hdc, title.box.left + kCellWidth, title.box.top, MenuText::Parse(item.text));
  }
  SetBkMode(hdc, oldMode);
}

void MenuBar::OnMouseDown(HWND hwnd, HMENU menu, POINT screenPt) {
  MenuTracker::Instance().BeginWithMouse(hwnd, menu, screenPt);
}

void MenuBar::OnSysKey(HWND hwnd, HMENU menu, UINT key) {
  MenuTracker::Instance().BeginWithKey(hwnd, menu, key);
}

void MenuBar::OnSystemMenu(HWND hwnd, POINT anchor, int anchorTop, const RECT& mark) {
  MenuTracker::Instance().BeginSystemMenu(hwnd, anchor, anchorTop, mark);
}

void MenuBar::OnWindowDestroyed(HWND hwnd, HMENU menu) {
  MenuTracker& tracker = MenuTracker::Instance();
  // Tracking is forgotten before the menu it refers to is freed. Reset is used because End would
  // give focus to, and redraw, a frame that is going away.
  if (tracker.Frame() == hwnd) tracker.Reset();
  // The window owned its menu; nobody else can reach it any more.
  DestroyMenu(menu);
}

void InstallMenuBar() {
  WindowSystem* system = WindowSystem::Current();
  // Repeated calls for the same system stop here, so they do not disturb a menu that is open.
  if (system == nullptr || system->GetMenuBarHandler() == &MenuBar::Instance()) return;
  // A new window system: any tracking belonged to the old one.
  MenuTracker::Instance().Reset();
  system->SetMenuBarHandler(&MenuBar::Instance());
}

}  // namespace win
