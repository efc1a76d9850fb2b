// The menu tracker's answers to input (MenuTracker.h): keys, characters
// typed with and without Alt, and the mouse, each moving the tracker
// between its states.
#include "win/MenuTracker.h"

#include <algorithm>

#include "win/Gdi.h"
#include "win/Menu.h"
#include "win/MenuTable.h"
#include "win/MenuText.h"
#include "win/SystemMenu.h"
#include "win/User.h"

namespace win {

// ---- Input -----------------------------------------------------------------------

void MenuTracker::OnKey(UINT vk) {
  switch (vk) {
    case VK_ESCAPE:
      if (state_ == State::kPopup && !system_) {
        ShowBar();
      } else {
        End();
      }
      return;
    case VK_F10:
    case VK_MENU:
      End();
      return;
    case VK_F1: {
      // Help is asked for: the menu closes and the key goes on to the
      // window that had the focus, where the program's accelerators (off
      // while a menu is open) see it.
      HWND frame = frame_;
      End();
      HWND to = GetFocus() ? GetFocus() : frame;
      PostMessage(to, WM_KEYDOWN, VK_F1, 1);
      return;
    }
    case VK_LEFT:
    case VK_RIGHT:
      if (!system_) MoveTitle(vk == VK_LEFT ? -1 : 1);
      return;
    case VK_DOWN:
    case VK_UP:
      if (state_ == State::kBar) {
        OpenTitle(title_, vk == VK_DOWN ? 0 : 1);
      } else {
        MoveItem(vk == VK_DOWN ? 1 : -1);
      }
      return;
    case VK_HOME:
    case VK_END:
      if (state_ == State::kPopup) {
        item_ = -1;
        MoveItem(vk == VK_HOME ? 1 : -1);
      }
      return;
    case VK_RETURN:
      if (state_ == State::kBar) {
        if (GetSubMenu(menu_, title_) != nullptr) {
          OpenTitle(title_, 0);
        } else {
          ChooseTitleCommand();
        }
      } else if (item_ >= 0) {
        Choose(item_);
      }
      return;
    default:
      return;
  }
}

void MenuTracker::OnChar(unsigned char c, bool alt) {
  if (c < 0x20) return;  // Enter, Esc and Tab came as keys already
  if (system_ && alt) {
    End();  // Alt+letter from the system menu goes to the menu bar
    return;
  }
  if (state_ == State::kBar || alt) {
    int title = TitleByMnemonic(c);
    if (title < 0) {
      MessageBeep(0);
      if (alt) End();
      return;
    }
    if (GetSubMenu(menu_, title) != nullptr) {
      OpenTitle(title, 0);
    } else {
      title_ = title;
      ChooseTitleCommand();
    }
    return;
  }
  MenuData* popup = MenuTable::Instance().Get(OpenMenu());
  if (popup == nullptr) return;
  // Several items may share a letter: the highlight steps through them and
  // only a letter that names one item chooses it.
  std::vector<int> matches;
  for (size_t i = 0; i < popup->items.size(); ++i) {
    const MenuItem& item = popup->items[i];
    if (!(item.flags & MF_SEPARATOR) && MenuText::Parse(item.text).Matches(c)) {
      matches.push_back(static_cast<int>(i));
    }
  }
  if (matches.empty()) {
    MessageBeep(0);
    return;
  }
  if (matches.size() == 1) {
    Choose(matches.front());
    return;
  }
  auto next = std::find_if(matches.begin(), matches.end(), [&](int i) { return i > item_; });
  item_ = next == matches.end() ? matches.front() : *next;
  InvalidateRect(popup_, nullptr, TRUE);
}

void MenuTracker::OnMouse(UINT msg, POINT pt) {
  std::vector<MenuBarTitle> titles = Titles();
  int at = MenuBarTitleAt(titles, pt);
  int title = at < 0 ? -1 : titles[at].position;
  int item = ItemAt(pt);
  bool inPopup = state_ == State::kPopup && PtInRect(&popupBox_, pt);
  switch (msg) {
    case WM_MOUSEMOVE:
      if (title >= 0 && title != title_ && (state_ == State::kPopup || buttonDown_)) {
        OpenTitle(title, -1);
      } else if (state_ == State::kPopup && (inPopup || buttonDown_) && item != item_) {
        item_ = item;
        InvalidateRect(popup_, nullptr, TRUE);
      }
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (system_ && !inPopup) {
        // A second press on the mark soon after the first is a double-click:
        // the window closes. Anywhere else the menu just closes.
        const bool onMark = PtInRect(&mark_, pt) != FALSE;
        const bool soon = GetMessageTime() - openedAt_ <= GetDoubleClickTime();
        HWND window = frame_;
        End();
        if (onMark && soon) PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
      }
      if (title >= 0) {
        if (title == title_ && state_ == State::kPopup) {
          End();  // a second press on the open title closes it
        } else {
          buttonDown_ = true;
          OpenTitle(title, -1);
        }
      } else if (inPopup) {
        buttonDown_ = true;
        if (item != item_) {
          item_ = item;
          InvalidateRect(popup_, nullptr, TRUE);
        }
      } else {
        End();
      }
      return;
    case WM_LBUTTONUP: {
      bool wasDown = buttonDown_;
      buttonDown_ = false;
      if (!wasDown) return;
      if (item >= 0) {
        Choose(item);
      } else if (title >= 0) {
        if (state_ == State::kBar && title == title_) ChooseTitleCommand();
        // On a popup's own title the popup stays open for the keyboard or a click.
      } else if (!inPopup) {
        End();  // dragged off the menu and let go
      }
      return;
    }
    case WM_RBUTTONDOWN:
      if (title < 0 && !inPopup) End();
      return;
    default:
      return;
  }
}

}  // namespace win
