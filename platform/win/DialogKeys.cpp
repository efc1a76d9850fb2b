// The dialog manager's keys (DialogKeys.h).
#include "win/DialogKeys.h"

#include <algorithm>
#include <string>
#include <vector>

#include "win/ControlSupport.h"
#include "win/Controls.h"
#include "win/Dialog.h"
#include "win/DialogItems.h"
#include "win/EditBuffer.h"

namespace win::dialog {

// WPARAM carries the id in its low word, and the cast cuts it to 16 bits, so -1 arrives as 0xFFFF.
// The message is sent, not posted: the dialog has handled the press before this returns.
void Press(HWND dialog, int id, HWND ctl) {
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
              reinterpret_cast<LPARAM>(ctl));
}

void PressCancel(HWND dialog, bool fromKeyboard) {
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  // Closing from the frame with no Cancel button still goes on to send IDCANCEL, with a null
  // control; the same holds for Esc when the dialog has WS_SYSMENU.
  const bool noWayOut = !cancel && !(controls::StyleOf(dialog) & WS_SYSMENU);
  if ((cancel && !Pressable(cancel)) || (fromKeyboard && noWayOut)) {
    MessageBeep(0);
    return;
  }
  Press(dialog, IDCANCEL, cancel);
}

namespace {

// Enter: the focused push button, else the default button, else OK. Only a
// button that is there, shown and enabled is pressed: a progress dialog
// whose OK is hidden while it works, or one without any button, must not
// be ended by Enter.
void PressDefault(HWND dialog, HWND focus) {
  const LRESULT code = focus ? DlgCode(focus) : 0;
  HWND ctl;
  if (IsPushButton(code)) {
    ctl = focus;
  } else {
    // The answer holds DC_HASDEFID in the high word and the button's id in the low one. Without
    // that mark the id means nothing, so IDOK is tried instead.
    const auto def = static_cast<DWORD>(SendMessage(dialog, DM_GETDEFID, 0, 0));
    ctl = GetDlgItem(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
  }
  if (!ctl || !Pressable(ctl)) {
    MessageBeep(0);
    return;
  }
  Press(dialog, GetDlgCtrlID(ctl), ctl);
}

bool TakesMnemonics(HWND ctl) {
  const LRESULT code = DlgCode(ctl);
  if (code & (DLGC_WANTCHARS | DLGC_HASSETSEL)) return false;  // an edit's text is content
  char cls[16] = {};
  GetClassName(ctl, cls, sizeof cls);
  std::string name(cls);
  for (char& c : name) c = EditBuffer::ToUpper(c);
  if (name == kStaticClass && (controls::StyleOf(ctl) & SS_NOPREFIX)) return false;
  return true;
}

}  // namespace

// Walks the controls once in a ring, beginning after the focused one and ending with it. With four
// controls and the focus at 1 the order is 2, 3, 0, 1, so repeated presses can step through
// controls that share a letter.
bool HandleMnemonic(HWND dialog, HWND focus, char ch) {
  const char key = EditBuffer::ToUpper(ch);
  if (!key || key == ' ') return false;
  const std::vector<HWND> order = controls::ControlOrder(dialog);
  const size_t n = order.size();
  if (n == 0) return false;
  const HWND from = DirectChild(dialog, focus);
  const auto at = std::find(order.begin(), order.end(), from);
  const size_t start = at == order.end() ? n - 1 : static_cast<size_t>(at - order.begin());
  for (size_t i = 1; i <= n; ++i) {
    const size_t idx = (start + i) % n;
    HWND ctl = order[idx];
    if (!Shown(ctl) || !TakesMnemonics(ctl)) continue;
    if (controls::MnemonicOf(GetWindowTextString(ctl)) != key) continue;
    const LRESULT code = DlgCode(ctl);
    // Labels are handled before the enabled test, so a disabled one still passes the focus on. The
    // search wraps round, and the key counts as used even if no control can take the focus.
    if (code & DLGC_STATIC) {
      // A label's mnemonic belongs to the control that follows it.
      for (size_t j = 1; j < n; ++j) {
        HWND next = order[(idx + j) % n];
        if (Focusable(next)) {
          SetDlgFocus(dialog, next);
          return true;
        }
      }
      return true;
    }
    if (!IsWindowEnabled(ctl)) continue;
    if (code & DLGC_BUTTON) {
      // A push button is clicked without taking the focus here; check boxes and radio buttons take
      // it first.
      if (!IsPushButton(code)) SetDlgFocus(dialog, ctl);
      SendMessage(ctl, BM_CLICK, 0, 0);
    } else {
      SetDlgFocus(dialog, ctl);
    }
    return true;
  }
  return false;
}

bool OnDialogKey(HWND dialog, MSG* msg) {
  HWND focus = GetFocus();
  if (focus && focus != dialog && !IsChild(dialog, focus)) focus = nullptr;
  // The message goes along so that the control can answer for this very key.
  const LRESULT code =
      focus ? SendMessage(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) : 0;
  if (code & DLGC_WANTALLKEYS) return false;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (msg->wParam) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return false;
      HWND next = GetNextDlgTabItem(dialog, focus == dialog ? nullptr : focus, shift);
      if (next) SetDlgFocus(dialog, next);
      return true;
    }
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      if (code & DLGC_WANTARROWS) return false;
      if (!focus || focus == dialog) return true;
      const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
      HWND next = GetNextDlgGroupItem(dialog, focus, back);
      // In a group of one the search can come back to the same control, which must not be clicked
      // again.
      if (next && next != focus) {
        SetDlgFocus(dialog, next);
        // Moving onto a radio button chooses it, as a click would.
        if (DlgCode(next) & DLGC_RADIOBUTTON) SendMessage(next, BM_CLICK, 0, 0);
      }
      return true;
    }
    case VK_RETURN:
      PressDefault(dialog, focus == dialog ? nullptr : focus);
      return true;
    case VK_ESCAPE:
      PressCancel(dialog, true);
      return true;
    default:
      return false;
  }
}

}  // namespace win::dialog
