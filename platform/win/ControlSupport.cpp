/*
 * Gives the controls common ground for registration, notification, colours, sibling order and
 * label text. Sibling order rests on a window property: SetControlOrder writes it, ControlOrder
 * sorts by it, and GroupOf cuts its groups out of that sorted list. Sizes are turned from client
 * pixels into whole cells.
 */
#include "win/ControlSupport.h"

#include <algorithm>
#include <limits>

#include "win/EditBuffer.h"
#include "win/Gdi.h"
#include "win/Kernel.h"
#include "win/User.h"

namespace win::controls {

namespace {
constexpr const char* kOrderProperty = "ControlOrder";
}  // namespace

void RegisterOnce(const char* className, LRESULT (*proc)(HWND, UINT, WPARAM, LPARAM),
                  UINT classStyle, HBRUSH background) {
  WNDCLASS existing;
  // An existing class stays as it is, even if the arguments now differ.
  if (GetClassInfo(nullptr, className, &existing)) return;
  WNDCLASS wc;
  wc.style = classStyle;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandle(nullptr);
  wc.hbrBackground = background;
  wc.lpszClassName = className;
  RegisterClass(&wc);
}

void NotifyParent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  const auto id = static_cast<WORD>(GetDlgCtrlID(control));
  // Sent, not posted: the parent has dealt with the notification by the time this returns.
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

DWORD StyleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

COLORREF FaceColor() {
  return GetSysColor(COLOR_BTNFACE);
}
COLORREF TextColor() {
  return GetSysColor(COLOR_BTNTEXT);
}
COLORREF GrayTextColor() {
  return GetSysColor(COLOR_GRAYTEXT);
}
COLORREF FieldColor() {
  return GetSysColor(COLOR_WINDOW);
}
COLORREF FieldTextColor() {
  return GetSysColor(COLOR_WINDOWTEXT);
}
COLORREF SelectionColor() {
  return GetSysColor(COLOR_HIGHLIGHT);
}
COLORREF SelectionTextColor() {
  return GetSysColor(COLOR_HIGHLIGHTTEXT);
}

void FillSolid(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void SetControlOrder(HWND control, int index) {
  // Stored as index + 1, so that the first control (index 0) differs from a missing property,
  // which reads as null.
  SetProp(control, kOrderProperty, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(index) + 1));
}

std::vector<HWND> ControlOrder(HWND parent) {
  std::vector<HWND> children;
  for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    children.push_back(w);
  }
  auto place = [](HWND w) {
    const auto p = reinterpret_cast<uintptr_t>(GetProp(w, kOrderProperty));
    // Children without the property sort last; the stable sort then leaves them in z-order among
    // themselves.
    return p == 0 ? std::numeric_limits<uintptr_t>::max() : p;
  };
  std::stable_sort(children.begin(), children.end(),
                   [&](HWND a, HWND b) { return place(a) < place(b); });
  return children;
}

std::vector<HWND> GroupOf(HWND ctl) {
  std::vector<HWND> members;
  HWND parent = GetParent(ctl);
  if (!parent) return members;
  const std::vector<HWND> order = ControlOrder(parent);
  auto at = std::find(order.begin(), order.end(), ctl);
  if (at == order.end()) return members;
  // With siblings A (WS_GROUP), B, C (WS_GROUP), D, asking for B walks back to A and yields A, B;
  // asking for C starts at C itself and yields C, D.
  auto start = at;
  while (start != order.begin() && !(StyleOf(*start) & WS_GROUP)) --start;
  for (auto it = start; it != order.end(); ++it) {
    if (it != start && (StyleOf(*it) & WS_GROUP)) break;
    members.push_back(*it);
  }
  return members;
}

// "&Open" counts 4 and "A&&B" counts 3; a lone "&" at the very end counts as a character.
int VisibleLength(std::string_view text) {
  int n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;  // "&x" shows x, "&&" shows '&'
    ++n;
  }
  return n;
}

char MnemonicOf(std::string_view text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    // Both marks of "&&" are skipped, so that the second is not taken for the start of a mnemonic:
    // "R&&D &x" gives X.
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return EditBuffer::ToUpper(text[i + 1]);
  }
  return 0;
}

int TextRow(HWND hwnd) {
  // Three rows and four rows both give row 1; an area without a full row gives 0.
  return std::max(0, (ClientRows(hwnd) - 1) / 2);
}

int ClientColumns(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  // The client rectangle starts at 0, so right is the width; a partial cell is dropped.
  return static_cast<int>(r.right / kCellWidth);
}

int ClientRows(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return static_cast<int>(r.bottom / kCellHeight);
}

}  // namespace win::controls
