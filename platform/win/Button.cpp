/*
 * Implements the button window class: push buttons, check boxes, radio buttons and group boxes,
 * told apart by the type bits of the window style. ButtonWndProc attaches a ButtonState to the
 * window at WM_NCCREATE, finds it again for later messages and erases it at WM_NCDESTROY. Mouse,
 * Space and BM_CLICK all end in Click, which updates the mark and then notifies the parent. State
 * changes only invalidate the window; the drawing happens in Paint at the next WM_PAINT, from the
 * state, the style and the window text.
 */
#include "win/Button.h"

#include <algorithm>
#include <memory>
#include <string>

#include "display/Cell.h"
#include "win/ControlSupport.h"
#include "win/Controls.h"
#include "win/Gdi.h"
#include "win/User.h"

namespace win {
namespace {

struct ButtonState {
  // Holds one of the BST_ check values; the pushed and focused bits are kept apart and joined to
  // it only in BM_GETSTATE.
  UINT check = BST_UNCHECKED;
  bool pushed = false;    // drawn pressed (mouse held on it, or BM_SETSTATE)
  bool tracking = false;  // a left press began on it and the mouse is captured
  bool focused = false;
};

controls::StateTable<ButtonState>& States() {
  static controls::StateTable<ButtonState> states("ButtonState");
  return states;
}

ButtonState* StateOf(HWND hwnd) {
  return States().Find(hwnd);
}

DWORD TypeOf(HWND hwnd) {
  // Read from the style each time, since BM_SETSTYLE can change the type of a living button.
  return controls::StyleOf(hwnd) & BS_TYPEMASK;
}

bool IsPush(DWORD type) {
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}
bool IsRadio(DWORD type) {
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}
bool IsCheck(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
         type == BS_AUTO3STATE;
}

void Redraw(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Text drawn with its mnemonic underlined, one row high, starting at cell col.
void DrawLabel(HDC dc, const std::string& text, int col, int row, int endCol, UINT align) {
  RECT r{col * kCellWidth, row * kCellHeight, endCol * kCellWidth, (row + 1) * kCellHeight};
  if (r.right <= r.left) return;
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, align | DT_SINGLELINE);
}

// Lays out one row of cells. With 10 columns a default button has brackets in 0 and 9, the angle
// marks in 1 and 8, and its label centred in columns 2 to 7; other push buttons have columns 1 to
// 8 for it. Below 4 columns the angle marks are dropped, below 2 the brackets too.
void PaintPush(HWND hwnd, HDC dc, const ButtonState& s, int cols, int row, bool enabled) {
  const bool isDefault = TypeOf(hwnd) == BS_DEFPUSHBUTTON;
  const std::string text = GetWindowTextString(hwnd);
  const COLORREF face = controls::FaceColor();
  const COLORREF ink = enabled ? controls::TextColor() : controls::GrayTextColor();
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, face);
  SetTextColor(dc, ink);
  if (cols >= 2) {
    TextOut(dc, 0, row * kCellHeight, "[");
    TextOut(dc, (cols - 1) * kCellWidth, row * kCellHeight, "]");
  }
  const bool marks = isDefault && cols >= 4;
  if (marks) {
    TextOut(dc, kCellWidth, row * kCellHeight, "<");
    TextOut(dc, (cols - 2) * kCellWidth, row * kCellHeight, ">");
  }
  const int lo = cols >= 2 ? (marks ? 2 : 1) : 0;
  const int hi = cols >= 2 ? (marks ? cols - 2 : cols - 1) : cols;
  // The face between the brackets shows the focus and the press.
  if (s.focused || s.pushed) {
    const RECT inner{lo * kCellWidth, row * kCellHeight, hi * kCellWidth, (row + 1) * kCellHeight};
    controls::FillSolid(dc, inner, controls::SelectionColor());
    SetBkColor(dc, controls::SelectionColor());
    SetTextColor(dc, enabled ? controls::SelectionTextColor() : controls::GrayTextColor());
  }
  SetBkMode(dc, TRANSPARENT);
  DrawLabel(dc, text, lo, row, hi, DT_CENTER);
}

void PaintMark(HWND hwnd, HDC dc, const ButtonState& s, int cols, int row, bool enabled) {
  const DWORD type = TypeOf(hwnd);
  const DWORD style = controls::StyleOf(hwnd);
  const std::string text = GetWindowTextString(hwnd);
  std::string mark;
  if (IsRadio(type)) {
    mark = s.check == BST_CHECKED ? "(*)" : "( )";
  } else {
    mark = s.check == BST_CHECKED ? "[X]" : s.check == BST_INDETERMINATE ? "[?]" : "[ ]";
  }
  // The mark takes three cells and one blank parts it from the text. With BS_LEFTTEXT and 20
  // columns the mark starts at 17 and the text ends before 16; otherwise the mark starts at 0 and
  // the text at 4.
  const bool leftText = (style & BS_LEFTTEXT) != 0;
  const int markCol = leftText ? std::max(cols - 3, 0) : 0;
  const int textCol = leftText ? 0 : 4;
  const int textEnd = leftText ? std::max(cols - 4, 0) : cols;

  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, controls::FaceColor());
  SetTextColor(dc, enabled ? controls::TextColor() : controls::GrayTextColor());
  TextOut(dc, markCol * kCellWidth, row * kCellHeight, mark);
  if (s.focused || s.pushed) {
    const int width = std::min(controls::VisibleLength(text), textEnd - textCol);
    const RECT label{textCol * kCellWidth, row * kCellHeight, (textCol + width) * kCellWidth,
                     (row + 1) * kCellHeight};
    controls::FillSolid(dc, label, controls::SelectionColor());
    SetTextColor(dc, enabled ? controls::SelectionTextColor() : controls::GrayTextColor());
  }
  SetBkMode(dc, TRANSPARENT);
  DrawLabel(dc, text, textCol, row, textEnd, DT_LEFT);
}

void PaintGroup(HWND hwnd, HDC dc, const RECT& client, bool enabled) {
  HBRUSH line = CreateSolidBrush(controls::TextColor());
  FrameRect(dc, &client, line);
  DeleteObject(line);
  const std::string text = GetWindowTextString(hwnd);
  if (text.empty()) return;
  const int cols = static_cast<int>(client.right / kCellWidth);
  // The 2 added leaves a blank on each side of the title, the 2 taken off keeps the corners of the
  // frame. For a title of visible length 4 in 20 columns, width is min(6, 18) = 6: cells 1 to 6
  // are cleared and the text is drawn in 2 to 5.
  const int width = std::min(controls::VisibleLength(text) + 2, cols - 2);
  if (width <= 0) return;
  const RECT label{kCellWidth, 0, (1 + width) * kCellWidth, kCellHeight};
  controls::FillSolid(dc, label, controls::FaceColor());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, enabled ? controls::TextColor() : controls::GrayTextColor());
  DrawLabel(dc, text, 2, 0, width, DT_LEFT);
}

void Paint(HWND hwnd, const ButtonState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  const int cols = static_cast<int>(client.right / kCellWidth);
  const int row = controls::TextRow(hwnd);
  const bool enabled = IsWindowEnabled(hwnd);
  const DWORD type = TypeOf(hwnd);
  // A group box draws just its frame and title; the others fill the whole client area first.
  if (type == BS_GROUPBOX) {
    PaintGroup(hwnd, dc, client, enabled);
  } else {
    controls::FillSolid(dc, client, controls::FaceColor());
    if (IsPush(type)) {
      PaintPush(hwnd, dc, s, cols, row, enabled);
    } else {
      PaintMark(hwnd, dc, s, cols, row, enabled);
    }
  }
  EndPaint(hwnd, &ps);
}

void SetCheck(HWND hwnd, ButtonState& s, UINT check) {
  if (s.check == check) return;
  s.check = check;
  Redraw(hwnd);
}

// What a click does: automatic buttons change their mark, then the parent
// hears of it.
void Click(HWND hwnd, ButtonState& s) {
  const DWORD type = TypeOf(hwnd);
  if (type == BS_GROUPBOX) return;
  if (type == BS_AUTOCHECKBOX) SetCheck(hwnd, s, s.check == BST_CHECKED ? 0 : BST_CHECKED);
  // Steps 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
  if (type == BS_AUTO3STATE) SetCheck(hwnd, s, (s.check + 1) % 3);
  if (type == BS_AUTORADIOBUTTON) {
    for (HWND other : controls::GroupOf(hwnd)) {
      if (other == hwnd) continue;
      // Only automatic radio buttons of the group are cleared. Their marks change without a
      // BN_CLICKED of their own.
      if (ButtonState* o = StateOf(other); o && TypeOf(other) == BS_AUTORADIOBUTTON) {
        SetCheck(other, *o, BST_UNCHECKED);
      }
    }
    SetCheck(hwnd, s, BST_CHECKED);
  }
  // Comes last, so the parent's handler finds the new marks, and may destroy the button: nothing
  // here or in the callers touches the state afterwards.
  controls::NotifyParent(hwnd, BN_CLICKED);
}

bool Inside(HWND hwnd, LPARAM lParam) {
  RECT client;
  GetClientRect(hwnd, &client);
  return PtInRect(&client, MAKEPOINT(lParam)) != FALSE;
}

LRESULT OnMouse(HWND hwnd, ButtonState& s, UINT msg, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // The focus change may have ended the dialog; the handle is checked again.
      if (!IsWindow(hwnd)) return 0;
      // With the capture, moves and the release reach the button even when the pointer has left
      // it.
      SetCapture(hwnd);
      s.tracking = true;
      s.pushed = true;
      Redraw(hwnd);
      return 0;
    case WM_MOUSEMOVE:
      if (s.tracking) {
        const bool inside = Inside(hwnd, lParam);
        // Dragging off the button lets it up and dragging back presses it again, while tracking
        // goes on.
        if (inside != s.pushed) {
          s.pushed = inside;
          Redraw(hwnd);
        }
      }
      return 0;
    case WM_LBUTTONUP: {
      // A release counts only after a press on this button; WM_KILLFOCUS may have cancelled it in
      // between.
      if (!s.tracking) return 0;
      s.tracking = false;
      const bool clicked = Inside(hwnd, lParam);
      s.pushed = false;
      ReleaseCapture();
      Redraw(hwnd);
      if (clicked) Click(hwnd, s);
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace

LRESULT ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    States().Attach(hwnd, std::make_unique<ButtonState>());
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  ButtonState* s = StateOf(hwnd);
  // No state exists before WM_NCCREATE or after WM_NCDESTROY; messages arriving then get the
  // default handling.
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);

  switch (msg) {
    case WM_NCDESTROY:
      // The state goes with the window; s must not be used after this.
      States().Erase(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT:
      Paint(hwnd, *s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_NCHITTEST:
      // A group box is a frame around other controls; clicks go through it.
      if (TypeOf(hwnd) == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETFOCUS:
      s->focused = true;
      Redraw(hwnd);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      // Losing the focus in mid-press cancels the click: the release that follows finds tracking
      // false.
      if (s->tracking) {
        s->tracking = false;
        s->pushed = false;
        ReleaseCapture();
      }
      Redraw(hwnd);
      return 0;
    case WM_ENABLE:
      Redraw(hwnd);
      return 0;
    case WM_SETTEXT: {
      const LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      Redraw(hwnd);
      return r;
    }
    case WM_GETDLGCODE: {
      const DWORD type = TypeOf(hwnd);
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      if (TypeOf(hwnd) == BS_GROUPBOX) return 0;
      return OnMouse(hwnd, *s, msg, lParam);
    case WM_KEYDOWN:
      // Terminals report no key release, so Space clicks as it goes down.
      if (wParam == VK_SPACE && !(lParam & KF_UP_BIT)) Click(hwnd, *s);
      return 0;
    case BM_GETCHECK:
      return static_cast<LRESULT>(s->check);
    case BM_SETCHECK: {
      const DWORD type = TypeOf(hwnd);
      UINT check = static_cast<UINT>(wParam);
      // Two-state buttons have no third mark, so they are checked instead; push buttons and group
      // boxes ignore the message below.
      if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) {
        check = BST_CHECKED;
      }
      if (IsCheck(type) || IsRadio(type)) SetCheck(hwnd, *s, check);
      return 0;
    }
    case BM_GETSTATE:
      return static_cast<LRESULT>(s->check | (s->pushed ? BST_PUSHED : 0) |
                                  (s->focused ? BST_FOCUS : 0));
    case BM_SETSTATE:
      // Changes the look only: without tracking no click comes of it.
      s->pushed = wParam != 0;
      Redraw(hwnd);
      return 0;
    case BM_SETSTYLE: {
      const DWORD style = controls::StyleOf(hwnd);
      // Replaces the type bits and keeps the rest of the style, so wParam cannot change other
      // bits.
      const DWORD next = (style & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG_PTR>(next));
      Redraw(hwnd);
      return 0;
    }
    case BM_CLICK:
      if (IsWindowEnabled(hwnd)) Click(hwnd, *s);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

void RegisterButtonClass() {
  // CS_DBLCLKS makes the second press of a fast pair arrive as WM_LBUTTONDBLCLK, which OnMouse
  // treats as one more press, so quick clicks all count.
  controls::RegisterOnce(kButtonClass, ButtonWndProc, CS_DBLCLKS);
}

}  // namespace win
