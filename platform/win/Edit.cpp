/*
 * Runs a single-line text field as a window procedure over a per-window state. WM_NCCREATE
 * attaches the state, later messages look it up by handle, and WM_NCDESTROY erases it. Keys,
 * clicks and text messages are turned into calls on the buffer, which decides what is accepted and
 * where the caret and scroll position end up. The window is then invalidated and the caret placed
 * from the buffer, and changes of text also tell the parent with EN_UPDATE and then EN_CHANGE.
 * WM_PAINT redraws the whole client area from that state.
 */
#include "win/Edit.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "win/ControlSupport.h"
#include "win/Controls.h"
#include "win/EditBuffer.h"
#include "win/Gdi.h"
#include "win/User.h"

namespace win {
namespace {

struct EditState {
  // These two styles are read once, at creation; changing them on the window later has no effect
  // here, while ES_READONLY, ES_PASSWORD and ES_NOHIDESEL are read afresh when needed.
  EditState(DWORD style) : buffer((style & ES_UPPERCASE) != 0, (style & ES_AUTOHSCROLL) != 0) {}
  EditBuffer buffer;
  bool focused = false;
};

controls::StateTable<EditState>& States() {
  static controls::StateTable<EditState> states("EditState");
  return states;
}

EditState* StateOf(HWND hwnd) {
  return States().Find(hwnd);
}

int TextRow(HWND hwnd) {
  return controls::TextRow(hwnd);
}

void PlaceCaret(HWND hwnd, const EditState& s) {
  // The system has one caret, shared by all windows, so an edit without the focus must not move
  // it.
  if (!s.focused) return;
  SetCaretPos(s.buffer.CaretCell() * kCellWidth, TextRow(hwnd) * kCellHeight);
}

void Repaint(HWND hwnd, const EditState& s) {
  InvalidateRect(hwnd, nullptr, FALSE);
  PlaceCaret(hwnd, s);
}

void Paint(HWND hwnd, const EditState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  // Only the text row is the field; a taller window shows the face around it.
  const int y = TextRow(hwnd) * kCellHeight;
  controls::FillSolid(dc, client, controls::FaceColor());
  controls::FillSolid(dc, RECT{0, y, client.right, y + kCellHeight}, controls::FieldColor());

  const DWORD style = controls::StyleOf(hwnd);
  const EditBuffer& b = s.buffer;
  const size_t first = b.FirstVisible();
  const size_t width = static_cast<size_t>(std::max(b.FieldWidth(), 0));
  std::string shown = first < b.Length() ? b.Text().substr(first, width) : std::string();
  // Masked after the cut, so there is one star for each visible character and the buffer keeps the
  // real text.
  if (style & ES_PASSWORD) shown.assign(shown.size(), '*');

  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, controls::FieldColor());
  SetTextColor(dc, IsWindowEnabled(hwnd) ? controls::FieldTextColor() : controls::GrayTextColor());
  TextOut(dc, 0, y, shown);

  // The selection shows only while the field has the focus, unless asked.
  if ((s.focused || (style & ES_NOHIDESEL)) && b.SelectionStart() != b.SelectionEnd()) {
    // The selection is clipped to the visible part. With first 5, ten characters shown and 3 to 8
    // selected, from is 5 and to is 8: three characters are drawn again at cell 0, over the plain
    // text.
    const size_t from = std::max(b.SelectionStart(), first);
    const size_t to = std::min(b.SelectionEnd(), first + shown.size());
    if (from < to) {
      SetBkColor(dc, controls::SelectionColor());
      SetTextColor(dc, controls::SelectionTextColor());
      TextOut(dc, static_cast<int>(from - first) * kCellWidth, y,
              std::string_view(shown).substr(from - first, to - from));
    }
  }
  EndPaint(hwnd, &ps);
}

void Changed(HWND hwnd, EditState& s) {
  Repaint(hwnd, s);
  controls::NotifyParent(hwnd, EN_UPDATE);
  controls::NotifyParent(hwnd, EN_CHANGE);
}

bool ShiftDown() {
  return GetKeyState(VK_SHIFT) < 0;
}

// Types text as the user would; returns whether anything went in.
bool TypeText(HWND hwnd, EditState& s, std::string_view text) {
  bool any = false;
  for (char c : text) {
    // The first character replaces a selection, since Type deletes it. With a limit of 5 and three
    // characters held, "xyz" puts in "xy" and stops.
    if (s.buffer.Type(c)) {
      any = true;
    } else {
      controls::NotifyParent(hwnd, EN_MAXTEXT);
      break;
    }
  }
  return any;
}

LRESULT OnKeyDown(HWND hwnd, EditState& s, WPARAM vk) {
  const bool shift = ShiftDown();
  switch (vk) {
    case VK_LEFT:
      s.buffer.Left(shift);
      break;
    case VK_RIGHT:
      s.buffer.Right(shift);
      break;
    case VK_HOME:
      s.buffer.Home(shift);
      break;
    case VK_END:
      s.buffer.End(shift);
      break;
    case VK_DELETE:
      if (!(controls::StyleOf(hwnd) & ES_READONLY) && s.buffer.Delete()) Changed(hwnd, s);
      return 0;
    default:
      return 0;
  }
  Repaint(hwnd, s);
  return 0;
}

LRESULT OnChar(HWND hwnd, EditState& s, WPARAM ch) {
  if (controls::StyleOf(hwnd) & ES_READONLY) return 0;
  const auto c = static_cast<unsigned char>(ch);
  // Backspace comes as a character, Delete as a key without one, which is why Delete is handled in
  // OnKeyDown.
  if (c == '\b') {
    if (s.buffer.Backspace()) Changed(hwnd, s);
    return 0;
  }
  if (c < 0x20) return 0;  // Tab, Enter and Esc belong to the dialog
  if (s.buffer.Type(static_cast<char>(c))) {
    Changed(hwnd, s);
  } else {
    // A full field refuses the character audibly.
    MessageBeep(0);
    controls::NotifyParent(hwnd, EN_MAXTEXT);
  }
  return 0;
}

LRESULT CopyText(const EditState& s, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<char*>(buffer);
  if (!out || size == 0) return 0;
  // A size of 5 and eight characters of text copy 4 and return 4; the zero test above keeps size -
  // 1 from wrapping.
  const size_t n = std::min(s.buffer.Length(), static_cast<size_t>(size) - 1);
  std::memcpy(out, s.buffer.Text().data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

}  // namespace

LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    auto state = std::make_unique<EditState>(static_cast<DWORD>(cs->style));
    if (cs->lpszName) state->buffer.SetText(cs->lpszName);
    States().Attach(hwnd, std::move(state));
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  EditState* s = StateOf(hwnd);
  // Messages can arrive before WM_NCCREATE or after the state is erased; they get the default
  // handling.
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);

  switch (msg) {
    case WM_NCDESTROY:
      States().Erase(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SIZE:
      s->buffer.SetFieldWidth(LOWORD(lParam) / kCellWidth);
      Repaint(hwnd, *s);
      return 0;
    case WM_PAINT:
      Paint(hwnd, *s);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills every cell
    case WM_SETFOCUS:
      // Set before PlaceCaret, which does nothing without it; the caret must exist before it can
      // be placed.
      s->focused = true;
      CreateCaret(hwnd, nullptr, 1, kCellHeight);
      PlaceCaret(hwnd, *s);
      ShowCaret(hwnd);
      InvalidateRect(hwnd, nullptr, FALSE);
      controls::NotifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      DestroyCaret();
      InvalidateRect(hwnd, nullptr, FALSE);
      controls::NotifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      // Tab, Enter and Esc are not asked for, so the dialog keeps them. The first two bits also
      // keep TakesMnemonics from reading the field's text as a label.
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
      // The focus comes first so that Repaint can move the caret to the clicked cell.
      if (GetFocus() != hwnd) SetFocus(hwnd);
      s->buffer.ClickAt(GET_X_LPARAM(lParam) / kCellWidth);
      Repaint(hwnd, *s);
      return 0;
    case WM_KEYDOWN:
      return OnKeyDown(hwnd, *s, wParam);
    case WM_CHAR:
      return OnChar(hwnd, *s, wParam);
    case WM_SETTEXT:
      DefWindowProc(hwnd, msg, wParam, lParam);
      s->buffer.SetText(lParam ? reinterpret_cast<const char*>(lParam) : "");
      Changed(hwnd, *s);
      return TRUE;
    case WM_GETTEXT:
      return CopyText(*s, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(s->buffer.Length());
    case EM_GETSEL:
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(s->buffer.SelectionStart()),
                                           static_cast<WORD>(s->buffer.SelectionEnd())));
    case EM_SETSEL: {
      const WORD start = LOWORD(lParam);
      const WORD end = HIWORD(lParam);
      // 0xFFFF is -1 cut to a WORD: start 0 with end 0xFFFF selects the whole text, and start
      // 0xFFFF drops the selection.
      s->buffer.SetSelection(start == 0xFFFF ? -1 : start, end == 0xFFFF ? -1 : end);
      Repaint(hwnd, *s);
      return TRUE;
    }
    case EM_REPLACESEL: {
      const char* text = reinterpret_cast<const char*>(lParam);
      if (text && TypeText(hwnd, *s, text)) Changed(hwnd, *s);
      return 0;
    }
    case EM_LIMITTEXT:
      s->buffer.SetLimit(static_cast<size_t>(wParam));
      return 0;
    case EM_GETFIRSTVISIBLE:
      return static_cast<LRESULT>(s->buffer.FirstVisible());
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

void RegisterEditClass() {
  controls::RegisterOnce(kEditClass, EditWndProc, 0);
}

}  // namespace win
