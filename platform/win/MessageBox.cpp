/*
 * Builds a modal dialog from a text and flag bits, runs it, and turns its result into a button id.
 * The flags first become an ordered list of choices, which then drives the default button, the
 * button widths, the close box and the check of the answer. The text is wrapped and everything is
 * placed in character cells, converted to dialog units only as the template is filled. The dialog
 * procedure reaches the choices through a pointer passed at creation and kept as a window
 * property, so that data must stay in place until the modal call returns.
 */
#include "win/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "win/ControlSupport.h"
#include "win/Controls.h"
#include "win/Dialog.h"
#include "win/DialogTemplate.h"
#include "win/Gdi.h"
#include "win/Kernel.h"
#include "win/Styles.h"
#include "win/User.h"
#include "win/WindowSystem.h"

namespace win {
namespace {

struct Choice {
  int id;
  const char* label;
};

// What the box's procedure needs to know; it lives on the caller's stack
// for the length of the modal loop.
struct BoxInfo {
  // Left to right as shown; never empty, because ChoicesOf falls back to a lone OK.
  std::vector<Choice> choices;
  int defaultId = IDOK;
};

constexpr const char* kInfoProperty = "MessageBoxInfo";

// The order matters twice: buttons are laid out in it, and the MB_DEFBUTTON flags index into it.
// MB_OK and unknown type values both take the default branch.
std::vector<Choice> ChoicesOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default:
      return {{IDOK, "OK"}};
  }
}

bool HasChoice(const BoxInfo& info, int id) {
  return std::any_of(info.choices.begin(), info.choices.end(),
                     [id](const Choice& c) { return c.id == id; });
}

// Null means no icon was asked for, and the text then gets no mark column.
const char* MarkOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return "(X)";
    case MB_ICONQUESTION:
      return "(?)";
    case MB_ICONEXCLAMATION:
      return "(!)";
    case MB_ICONASTERISK:
      return "(i)";
    default:
      return nullptr;
  }
}

// Breaks text into lines of at most width characters: at line ends, at
// blanks where it can, and inside words longer than a line.
std::vector<std::string> Wrap(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  size_t pos = 0;
  // The test is <= so that an empty text still yields one empty line; pos passes the size only
  // after the last paragraph.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(pos, end - pos);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    if (paragraph.empty()) lines.emplace_back();
    while (!paragraph.empty()) {
      if (paragraph.size() <= width) {
        lines.emplace_back(paragraph);
        break;
      }
      // The search includes index width itself, so a word that exactly fills the line stays whole:
      // "aaaa bbbb" at width 4 finds the blank at 4 and gives "aaaa" and "bbbb".
      size_t cut = paragraph.rfind(' ', width);
      size_t next = cut + 1;
      // A blank at 0 would produce an empty line, so it counts as no blank and the paragraph is
      // cut hard at width.
      if (cut == std::string_view::npos || cut == 0) {
        cut = width;
        next = width;
      }
      lines.emplace_back(paragraph.substr(0, cut));
      paragraph.remove_prefix(next);
      while (!paragraph.empty() && paragraph.front() == ' ') paragraph.remove_prefix(1);
    }
    pos = end + 1;
  }
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

// The order of the ids is the preference: Yes/No/Cancel gives IDCANCEL, not IDNO.
int CautiousAnswer(UINT type) {
  const auto choices = ChoicesOf(type);
  for (int id : {IDCANCEL, IDNO, IDIGNORE}) {
    for (const Choice& c : choices) {
      if (c.id == id) return id;
    }
  }
  return IDOK;
}

INT_PTR BoxProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      // Only this message carries the pointer, so it is stored for the WM_COMMAND messages that
      // follow.
      SetProp(box, kInfoProperty, reinterpret_cast<HANDLE>(lParam));
      const auto* info = reinterpret_cast<const BoxInfo*>(lParam);
      if (HWND def = GetDlgItem(box, info->defaultId)) SetFocus(def);
      // FALSE tells the dialog manager that the focus has been set here and must be left alone.
      return FALSE;
    }
    case WM_COMMAND: {
      const auto* info = static_cast<const BoxInfo*>(GetProp(box, kInfoProperty));
      if (!info) return FALSE;
      const int id = LOWORD(wParam);
      // Ids that are not among the choices do not end the box, so an IDCANCEL from Esc is
      // swallowed in a Yes/No box.
      if (HasChoice(*info, id)) {
        EndDialog(box, id);
      } else if (id == IDCANCEL && info->choices.size() == 1 && info->choices[0].id == IDOK) {
        // Esc in a box with only OK means OK.
        EndDialog(box, IDOK);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  const std::string body = text ? text : "";
  // Only a null caption becomes "Error"; an empty one stays empty.
  const std::string title = caption ? caption : "Error";
  if (!WindowSystem::Current()) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
    return CautiousAnswer(type);
  }

  BoxInfo info;
  info.choices = ChoicesOf(type);
  size_t defIndex = (type & MB_DEFMASK) == MB_DEFBUTTON3   ? 2
                    : (type & MB_DEFMASK) == MB_DEFBUTTON2 ? 1
                                                           : 0;
  // A default beyond the last button falls back to the last: MB_DEFBUTTON3 with MB_YESNO gives
  // index 1, No.
  defIndex = std::min(defIndex, info.choices.size() - 1);
  info.defaultId = info.choices[defIndex].id;

  // Layout in cells; the template wants dialog units (4 per column, 8 per row).
  const int screenCols = GetSystemMetrics(SM_CXSCREEN) / kCellWidth;
  // An 80-column screen gives 64; the bounds keep lines between 20 and 70 characters.
  const int wrapWidth = std::clamp(screenCols - 16, 20, 70);
  const std::vector<std::string> lines = Wrap(body, static_cast<size_t>(wrapWidth));
  const char* mark = MarkOf(type);
  // Three columns for the mark and one blank before the text.
  const int markCols = mark ? 4 : 0;
  int textCols = 1;
  for (const std::string& line : lines)
    textCols = std::max(textCols, static_cast<int>(line.size()));

  std::vector<int> buttonCols;
  int buttonsTotal = 0;
  for (const Choice& c : info.choices) {
    const int w = std::max(controls::VisibleLength(c.label) + 4, 10);
    buttonCols.push_back(w);
    buttonsTotal += w;
  }
  // Two blank columns between neighbours: three buttons of 10 make 34.
  buttonsTotal += 2 * static_cast<int>(info.choices.size() - 1);

  int cols =
      std::max({2 + markCols + textCols + 2, buttonsTotal + 4, static_cast<int>(title.size()) + 8});
  cols = std::min(cols, std::max(screenCols - 2, 10));
  const int textRows = static_cast<int>(lines.size());
  // One blank row above the text and one below it; a single line of text puts the buttons on row 3
  // of 5.
  const int buttonRow = 1 + textRows + 1;
  const int rows = buttonRow + 2;

  // Yes/No and Abort/Retry/Ignore have no "cancel" answer, so no close box.
  const bool closable =
      HasChoice(info, IDCANCEL) || (info.choices.size() == 1 && info.choices[0].id == IDOK);
  DialogTemplate t;
  t.name = "MESSAGEBOX";
  t.caption = title;
  t.cx = cols * 4;
  t.cy = rows * 8;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | (closable ? WS_SYSMENU : 0);
  if (mark) t.items.push_back(LText(mark, -1, 2 * 4, 1 * 8, 3 * 4, 8, SS_NOPREFIX));
  for (int i = 0; i < textRows; ++i) {
    t.items.push_back(LText(lines[static_cast<size_t>(i)], -1, (2 + markCols) * 4, (1 + i) * 8,
                            textCols * 4, 8, SS_NOPREFIX));
  }
  int x = std::max((cols - buttonsTotal) / 2, 0);
  for (size_t i = 0; i < info.choices.size(); ++i) {
    const Choice& c = info.choices[i];
    // The first button starts a new group, separate from the labels before it.
    const DWORD group = i == 0 ? WS_GROUP : 0;
    t.items.push_back(
        i == defIndex
            ? DefPushButton(c.label, c.id, x * 4, buttonRow * 8, buttonCols[i] * 4, 8, group)
            : PushButton(c.label, c.id, x * 4, buttonRow * 8, buttonCols[i] * 4, 8, group));
    x += buttonCols[i] + 2;
  }

  // Must come before the dialog call, which returns only once the box is closed.
  MessageBeep(type & MB_ICONMASK);
  const INT_PTR answer = DialogBoxIndirectParam(GetModuleHandle(nullptr), &t, owner, BoxProc,
                                                reinterpret_cast<LPARAM>(&info));
  // A negative result means the dialog could not be run; 0 matches no button id.
  if (answer < 0) return 0;
  // A quit ends the loop early; report the cautious answer then.
  if (!HasChoice(info, static_cast<int>(answer))) return CautiousAnswer(type);
  return static_cast<int>(answer);
}

}  // namespace win
