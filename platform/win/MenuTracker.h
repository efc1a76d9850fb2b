// Runs the user's work in a window's menu: the bar selected from the
// keyboard, a popup dropped down under its title, keys and mouse moving
// through them, and the choice of an item, which posts WM_COMMAND with the
// item's id to the window that owns the menu.
//
// Tracking is modeless: while it runs, an empty child window of the frame
// holds the focus and the mouse capture, so every key and click reaches the
// tracker through the ordinary queue, and the program's own loop (a long
// operation pumping messages, the tests' automation) keeps running. The
// open popup is a top-level window owned by the frame, above every other
// window, that is never activated. The tracker owns both windows; the menu
// and the frame belong to the program.
//
// States, and what moves between them:
//   idle   --Alt+letter (a title's mnemonic)-----------------> popup
//   idle   --F10 / Alt alone---------------------------------> bar
//   idle   --press on a title--------------------------------> popup
//   bar    --Left / Right-----------------------------------> bar (next title)
//   bar    --Down / Up / Enter / a title's mnemonic----------> popup
//   popup  --Left / Right-----------------------------------> popup (next title)
//   popup  --Esc--------------------------------------------> bar
//   bar    --Esc / F10 / Alt-------------------------------> idle
//   popup  --Enter, a mnemonic, a release on an item-------> idle + WM_COMMAND
//   any    --press outside, focus lost, WM_CANCELMODE------> idle
//   any    --F1 (posted on to the focus, for help)---------> idle
//
// A window's system menu (SystemMenu.h) runs the same way as a popup of
// its own, with no bar: opened by a press on the close mark or from the
// keyboard, it ends on Esc, and a choice sends the window WM_SYSCOMMAND.
// A second press on the mark within the double-click time closes the
// window (SC_CLOSE), as a double-click on the mark does.
// Grayed and disabled items can be highlighted but never chosen.
#pragma once

#include <vector>

#include "win/MenuBar.h"
#include "win/Types.h"

namespace win {

class MenuTracker {
 public:
  static MenuTracker& Instance();

  // The keyboard way in: key is the character typed with Alt, 0 for the
  // bar itself (F10). An Alt+letter that names no title beeps.
  void BeginWithKey(HWND frame, HMENU menu, UINT key);
  // A press on the bar at a screen point.
  void BeginWithMouse(HWND frame, HMENU menu, POINT screenPt);
  // Opens window's system menu with its top-left at anchor (screen
  // pixels; above anchorTop when it does not fit below). mark is the close
  // mark's box, empty when opened from the keyboard, which also highlights
  // the first item that can be chosen.
  void BeginSystemMenu(HWND window, POINT anchor, int anchorTop, const RECT& mark);
  // Closes everything without a command.
  void End();

  HWND Frame() const { return state_ == State::kIdle ? nullptr : frame_; }
  // The title shown highlighted on frame's bar, or -1.
  int HighlightedTitle(HWND frame) const;
  // Forgets a tracking whose windows went away with their window system.
  void Reset();

 private:
  enum class State { kIdle, kBar, kPopup };

  static LRESULT TrackerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static void EnsureClass();
  LRESULT Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  bool Start(HWND frame, HMENU menu);
  std::vector<MenuBarTitle> Titles() const;  // screen coordinates
  int TitleByMnemonic(unsigned char c) const;
  HMENU OpenMenu() const;  // the popup of the current title, or 0

  // select: -1 nothing highlighted, 0 the first item, 1 the last.
  void OpenTitle(int title, int select);
  void ShowBar();  // back to the bar state, title kept
  void MoveTitle(int step);
  void MoveItem(int step);
  void ChooseTitleCommand();  // a title that is a command itself
  void Choose(int item);
  void PlacePopup();
  void HidePopup();
  void PaintPopup(HDC hdc);
  int ItemAt(POINT screenPt) const;  // -1 when not on an item of the popup

  void OnKey(UINT vk);
  void OnChar(unsigned char c, bool alt);
  void OnMouse(UINT msg, POINT screenPt);

  State state_ = State::kIdle;
  HWND frame_ = nullptr;
  HMENU menu_ = nullptr;
  HWND window_ = nullptr;  // holds focus and capture: a child of the frame, no size
  HWND popup_ = nullptr;   // shows the open popup
  HWND prevFocus_ = nullptr;
  int title_ = 0;  // position of the current title in menu_
  int item_ = -1;  // highlighted item of the open popup, -1 none
  bool buttonDown_ = false;
  // Left / Right drop the next popup down too (a popup was open and not
  // closed with Esc), also across titles that are commands themselves.
  bool dropped_ = false;
  bool ending_ = false;
  RECT popupBox_;  // screen pixels of the open popup
  // The system menu: menu_ is owned then (made by MakeSystemMenu).
  bool system_ = false;
  POINT anchor_{};
  int anchorTop_ = 0;
  RECT mark_{};
  DWORD openedAt_ = 0;  // message time of the press that opened it
};

}  // namespace win
