// A dialog's items: what the dialog manager asks of them, and the item
// calls of Dialog.h.
#include "win/DialogItems.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "win/ControlSupport.h"
#include "win/Controls.h"
#include "win/Dialog.h"
#include "win/Gdi.h"

namespace win {
namespace dialog {

LRESULT DlgCode(HWND ctl) {
  return SendMessage(ctl, WM_GETDLGCODE, 0, 0);
}

// Reads the control's own style bit, so a control counts as shown while its dialog is still
// hidden. Creation relies on this to find the first tab stop before the dialog appears.
bool Shown(HWND ctl) {
  return (controls::StyleOf(ctl) & WS_VISIBLE) != 0;
}

bool Pressable(HWND ctl) {
  return Shown(ctl) && IsWindowEnabled(ctl);
}

bool Focusable(HWND ctl) {
  // Controls that report DLGC_STATIC, such as labels, never take the focus.
  return Pressable(ctl) && !(DlgCode(ctl) & DLGC_STATIC);
}

// Climbs from a window nested inside a control to the control that is the dialog's own child.
// Gives null when a window that is not a child is reached first.
HWND DirectChild(HWND dialog, HWND hwnd) {
  while (hwnd && GetParent(hwnd) != dialog) {
    if (!(controls::StyleOf(hwnd) & WS_CHILD)) return nullptr;
    hwnd = GetParent(hwnd);
  }
  return hwnd;
}

bool IsPushButton(LRESULT code) {
  return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

}  // namespace dialog

using dialog::DirectChild;
using dialog::Focusable;

// ---- Items ----------------------------------------------------------------------------

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  HWND ctl = GetDlgItem(dialog, id);
  return ctl ? SetWindowText(ctl, text ? text : "") : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  // Terminated first, so the caller has an empty string even when the control does not exist.
  if (buffer && size > 0) buffer[0] = '\0';
  HWND ctl = GetDlgItem(dialog, id);
  if (!ctl || !buffer || size <= 0) return 0;
  return static_cast<UINT>(GetWindowText(ctl, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The longest text, "-2147483648", takes 11 characters and a NUL.
  char text[16];
  if (isSigned) {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  } else {
    std::snprintf(text, sizeof text, "%u", value);
  }
  return SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  // Set first, so each early return below reports failure.
  if (translated) *translated = FALSE;
  HWND ctl = GetDlgItem(dialog, id);
  if (!ctl) return 0;
  const std::string text = GetWindowTextString(ctl);
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (isSigned && i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  // Blanks alone, or a lone minus sign, are not a number.
  if (i == text.size()) return 0;
  long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    // Checked after each digit, so value never exceeds 655359 and cannot overflow however long the
    // text is.
    if (value > 65535) return 0;
  }
  if (negative) value = -value;
  // Tested after the sign is applied: "-32768" passes, "32768" fails when signed.
  if (isSigned && (value < -32768 || value > 32767)) return 0;
  if (translated) *translated = TRUE;
  // A negative number comes back as its unsigned bit pattern; the caller casts it to int to get,
  // say, -5 again.
  return static_cast<UINT>(static_cast<int>(value));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND ctl = GetDlgItem(dialog, id);
  if (!ctl) return FALSE;
  SendMessage(ctl, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND ctl = GetDlgItem(dialog, id);
  return ctl ? static_cast<UINT>(SendMessage(ctl, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  for (int id = first; id <= last; ++id) {
    // Gaps in the id range are skipped; a check id outside the range leaves every button found
    // cleared.
    if (HWND ctl = GetDlgItem(dialog, id)) {
      SendMessage(ctl, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
  return TRUE;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND ctl = GetDlgItem(dialog, id);
  return ctl ? SendMessage(ctl, msg, wParam, lParam) : 0;
}

HWND GetNextDlgTabItem(HWND dialog, HWND from, BOOL previous) {
  const std::vector<HWND> order = controls::ControlOrder(dialog);
  auto stop = [](HWND w) { return (controls::StyleOf(w) & WS_TABSTOP) && Focusable(w); };
  const size_t n = order.size();
  if (n == 0) return nullptr;
  // The focus may lie inside a compound control; the order lists only the dialog's own children.
  from = from ? DirectChild(dialog, from) : nullptr;
  const auto at = std::find(order.begin(), order.end(), from);
  // Reached with no starting control or one not in the list: the search then runs from the first
  // control, or from the last when going backwards.
  if (at == order.end()) {
    if (previous) {
      for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (stop(*it)) return *it;
      }
    } else {
      for (HWND w : order) {
        if (stop(w)) return w;
      }
    }
    return nullptr;
  }
  const size_t start = static_cast<size_t>(at - order.begin());
  // i reaches n, which leads back to the start, so the starting control is tried last and returned
  // if it is the only stop.
  for (size_t i = 1; i <= n; ++i) {
    // Adding n keeps the unsigned index from going below zero: from 0 backwards among 4 gives (0 +
    // 4 - 1) % 4 = 3.
    const size_t idx = previous ? (start + n - i) % n : (start + i) % n;
    if (stop(order[idx])) return order[idx];
  }
  return nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND from, BOOL previous) {
  from = DirectChild(dialog, from);
  if (!from) return nullptr;
  const std::vector<HWND> group = controls::GroupOf(from);
  const size_t n = group.size();
  const auto at = std::find(group.begin(), group.end(), from);
  if (at == group.end()) return from;
  const size_t start = static_cast<size_t>(at - group.begin());
  // Stops short of n, as the starting control is the fallback below, returned without a test.
  // WS_TABSTOP is not required within a group.
  for (size_t i = 1; i < n; ++i) {
    const size_t idx = previous ? (start + n - i) % n : (start + i) % n;
    if (Focusable(group[idx])) return group[idx];
  }
  return from;
}

BOOL MapDialogRect(HWND /*dialog*/, RECT* r) {
  if (!r) return FALSE;
  r->left *= 2;
  r->top *= 2;
  r->right *= 2;
  r->bottom *= 2;
  return TRUE;
}

LONG GetDialogBaseUnits() {
  return static_cast<LONG>(MAKELONG(kCellWidth, kCellHeight));
}

}  // namespace win
