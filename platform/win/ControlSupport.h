// Small helpers the standard controls share: registering a class once per
// window system, telling the parent, reading style bits, and the colours
// controls are drawn in. Internal to the controls and dialogs.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "win/Types.h"
#include "win/User.h"

namespace win::controls {

// The per-window state of a control class. The table owns each state; a
// window property marks which window it belongs to, so that a state left
// behind by a window freed without messages (the window system ends without
// sending WM_NCDESTROY) is never taken for a newer window with the same
// handle value. Such a leftover is replaced when its handle is used again.
template <class State>
class StateTable {
 public:
  explicit StateTable(const char* property) : property_(property) {}

  State* Find(HWND hwnd) const {
    auto it = states_.find(hwnd);
    if (it == states_.end() || GetProp(hwnd, property_) != it->second.get()) return nullptr;
    return it->second.get();
  }
  State* Attach(HWND hwnd, std::unique_ptr<State> state) {
    State* raw = state.get();
    states_[hwnd] = std::move(state);
    SetProp(hwnd, property_, raw);
    return raw;
  }
  void Erase(HWND hwnd) {
    RemoveProp(hwnd, property_);
    states_.erase(hwnd);
  }

 private:
  const char* property_;
  std::unordered_map<HWND, std::unique_ptr<State>> states_;
};

// Registers the class unless the current window system has it already.
void RegisterOnce(const char* className, LRESULT (*proc)(HWND, UINT, WPARAM, LPARAM),
                  UINT classStyle, HBRUSH background = nullptr);

// The order of a dialog's controls: the order of its template, kept as a
// window property because the z-order differs from it (group boxes lie
// below the controls they frame). Children without a place follow, in
// z-order.
void SetControlOrder(HWND control, int index);
std::vector<HWND> ControlOrder(HWND parent);

// WM_COMMAND to the parent: MAKEWPARAM(id, code), lParam the control.
void NotifyParent(HWND control, WORD code);

DWORD StyleOf(HWND hwnd);

// Colours of the dialog look.
COLORREF FaceColor();      // dialog and label background
COLORREF TextColor();      // label and button text
COLORREF GrayTextColor();  // disabled text
COLORREF FieldColor();     // edit field background
COLORREF FieldTextColor();
COLORREF SelectionColor();
COLORREF SelectionTextColor();

// Fills r with a solid colour.
void FillSolid(HDC dc, const RECT& r, COLORREF color);

// The members of ctl's WS_GROUP group among its siblings (ControlOrder): from
// the nearest sibling at or before it that has WS_GROUP (or the first
// sibling) up to the next one that has it.
std::vector<HWND> GroupOf(HWND ctl);

// The number of cells a text takes once its "&" marks are taken out.
int VisibleLength(std::string_view text);
// The character after the text's "&" mark (upper-cased), or 0.
char MnemonicOf(std::string_view text);

// The row of a one-line control's text: the middle row of a taller box
// (the first of two), where the labels beside it are written to stand.
int TextRow(HWND hwnd);

// The client area's size in cells.
int ClientColumns(HWND hwnd);
int ClientRows(HWND hwnd);

}  // namespace win::controls
