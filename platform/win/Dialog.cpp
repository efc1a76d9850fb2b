/*
 * Builds dialog windows from templates, runs them modally or modelessly, and answers the messages
 * their procedures leave alone. Creation parks a DialogState in Pending(); DefDlgProc moves it
 * into the States() table on the window's first message, and the other functions then find it by
 * handle until WM_NCDESTROY erases it. A modal run pumps messages through IsDialogMessage until
 * EndDialog sets the flag its loop tests, and only then destroys the window. A dialog procedure
 * can destroy its own dialog during a call, so DefDlgProc and the modal loop look the state up
 * again after running one.
 */
#include "win/Dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "win/ControlSupport.h"
#include "win/Controls.h"
#include "win/DialogItems.h"
#include "win/DialogKeys.h"
#include "win/EditBuffer.h"
#include "win/Gdi.h"
#include "win/Menu.h"
#include "win/NameCompare.h"
#include "win/User.h"

namespace win {
namespace {

using dialog::DlgCode;
using dialog::Focusable;
using dialog::HandleMnemonic;
using dialog::OnDialogKey;
using dialog::Press;
using dialog::Pressable;
using dialog::PressCancel;
using dialog::SetDlgFocus;

struct DialogState {
  // May be null; every message then goes straight to DefaultAnswer.
  DLGPROC proc = nullptr;
  int defId = 0;  // 0: no default button
  bool modal = false;
  // Ending only sets this flag; the window and the result stay available until the window is
  // destroyed.
  bool ended = false;
  INT_PTR result = 0;
  HWND focus = nullptr;  // the control to give the focus back to
  // What DefDlgProc returns for a handled message; it is reset to 0 before each call of the
  // procedure.
  LRESULT msgResult = 0;
};

controls::StateTable<DialogState>& States() {
  static controls::StateTable<DialogState> states("DialogState");
  return states;
}

DialogState* StateOf(HWND hwnd) {
  return hwnd ? States().Find(hwnd) : nullptr;
}

// The state of the dialog being created, until its window's first message
// claims it (the handle is not known before CreateWindowEx returns).
std::unique_ptr<DialogState>& Pending() {
  static std::unique_ptr<DialogState> pending;
  return pending;
}

// Taking the state out leaves Pending() empty, so a later window without a state gets null here
// and is treated as a plain window.
DialogState* ClaimState(HWND dialog) {
  if (!Pending()) return nullptr;
  return States().Attach(dialog, std::move(Pending()));
}

void RegisterDialogClass() {
  // A class background may be a system colour index plus one; the added one keeps index 0 apart
  // from a null brush.
  controls::RegisterOnce(kDialogClass, DefDlgProc, CS_SAVEBITS,
                         reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)));
}

}  // namespace

void dialog::SetDlgFocus(HWND dialog, HWND ctl) {
  if (!ctl) return;
  // Recorded before SetFocus, whose focus messages may run code that destroys the dialog; the
  // state is not touched after that.
  if (DialogState* s = StateOf(dialog)) s->focus = ctl;
  SetFocus(ctl);
  // Start 0 in the low word and end 0xFFFF in the high word select the whole text, so typing
  // replaces it.
  if (DlgCode(ctl) & DLGC_HASSETSEL) SendMessage(ctl, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

namespace {

// Puts the focus back on the control that had it, or on the first one.
void RestoreFocus(HWND dialog, DialogState& s) {
  HWND target = s.focus;
  // The remembered control may since have been destroyed, moved to another parent, hidden or
  // disabled, so each is checked before it is used.
  if (!target || !IsWindow(target) || !IsChild(dialog, target) || !Focusable(target)) {
    target = GetNextDlgTabItem(dialog, nullptr, FALSE);
  }
  if (target) {
    SetDlgFocus(dialog, target);
  } else {
    // With no control to take it, the dialog itself holds the focus, so key messages still carry a
    // handle that IsDialogMessage accepts.
    SetFocus(dialog);
  }
}

// ---- Creation ------------------------------------------------------------------

bool Framed(DWORD style, DWORD exStyle) {
  return (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) || (exStyle & WS_EX_DLGMODALFRAME);
}

// Climbs from a control to the popup or main window holding it; null in, or a chain that runs out,
// gives null.
HWND TopLevelOf(HWND hwnd) {
  while (hwnd && (controls::StyleOf(hwnd) & WS_CHILD)) hwnd = GetParent(hwnd);
  return hwnd;
}

// Sizes the window so that its client area is exactly cols x rows cells,
// whatever the non-client parts take.
void FitClient(HWND hwnd, int cols, int rows) {
  RECT window, client;
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  // The frame takes the same space at any size, so the client shortfall is simply added to the
  // outer size. If 40 columns need 320 pixels and the client is 304 wide, the window grows by 16.
  const int dx = cols * kCellWidth - static_cast<int>(client.right);
  const int dy = rows * kCellHeight - static_cast<int>(client.bottom);
  if (dx == 0 && dy == 0) return;
  SetWindowPos(hwnd, nullptr, 0, 0, static_cast<int>(window.right - window.left) + dx,
               static_cast<int>(window.bottom - window.top) + dy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlaceDialog(HWND dialog, const DialogTemplate& t, HWND owner) {
  RECT window;
  GetWindowRect(dialog, &window);
  const int width = static_cast<int>(window.right - window.left);
  const int height = static_cast<int>(window.bottom - window.top);
  int x, y;
  if (t.style & WS_CHILD) {
    // A child dialog is placed in its parent's client area, two pixels per dialog unit, and is not
    // held to the screen.
    x = t.x * 2;
    y = t.y * 2;
  } else {
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    if ((t.style & DS_CENTER) || (t.x == 0 && t.y == 0)) {
      // Dividing and then multiplying rounds down to a whole cell: a 328-pixel dialog on a
      // 640-pixel screen gives 156, then 19 cells of 8, so x is 152.
      x = (screenW - width) / 2 / kCellWidth * kCellWidth;
      y = (screenH - height) / 2 / kCellHeight * kCellHeight;
    } else {
      // Without an owner the origin stays 0,0 and the template position counts from the screen's
      // corner.
      POINT origin{0, 0};
      if (owner) ClientToScreen(owner, &origin);
      x = static_cast<int>(origin.x) + t.x * 2;
      y = static_cast<int>(origin.y) + t.y * 2;
    }
    // Keep the whole dialog on the screen where it fits.
    x = std::max(0, std::min(x, screenW - width));
    // max comes last, so a dialog taller than the screen starts at 0: height 500 on 480 rows gives
    // at most -20 from min, and max lifts that to 0, keeping the top in view.
    y = std::max(0, std::min(y, screenH - height));
  }
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Shared by the modal and modeless calls; returns the dialog still hidden, leaving the showing to
// the caller. Null means there was no template, the window or a control could not be made, or
// WM_INITDIALOG destroyed the dialog.
HWND CreateDialogWindow(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc,
                        LPARAM param, bool modal) {
  if (!t) return nullptr;
  RegisterControlClasses();
  RegisterDialogClass();

  // Kept hidden until the controls exist and WM_INITDIALOG has run; callers look at the template
  // for the visible bit.
  DWORD style = t->style & ~WS_VISIBLE;
  if (!(style & WS_CHILD)) style |= WS_POPUP;
  const DWORD exStyle = (t->style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
  // The owner passed in may be a control, but a popup belongs to a top-level window. PlaceDialog
  // gets this same window, so a popup's position counts from its client corner.
  HWND parent = (style & WS_CHILD) ? owner : TopLevelOf(owner);

  const int cols = CellFromPixelX(t->cx * 2);
  const int rows = CellFromPixelY(t->cy * 2);
  const bool framed = Framed(style, exStyle);
  const bool caption = (style & WS_CAPTION) == WS_CAPTION;
  // Only a first guess at the outer size; FitClient corrects it once the real client area can be
  // measured.
  const int guessW = cols * kCellWidth + (framed ? 2 * kCellWidth : 0);
  const int guessH = rows * kCellHeight + (framed ? 2 * kCellHeight : (caption ? kCellHeight : 0));

  // The state exists before the window so that the procedure sees every
  // message, as it would on the original.
  auto state = std::make_unique<DialogState>();
  state->proc = proc;
  state->modal = modal;
  // A dialog may be made while another one is being created (from a control's
  // WM_CREATE); the outer one gets its pending state back afterwards.
  std::unique_ptr<DialogState> outer = std::move(Pending());
  Pending() = std::move(state);
  HWND dialog = CreateWindowEx(exStyle, kDialogClass, t->caption.c_str(), style, 0, 0, guessW,
                               guessH, parent, nullptr, instance, nullptr);
  // If no message ever claimed the new state, because creation failed early, this assignment also
  // frees it.
  Pending() = std::move(outer);
  if (!dialog) return nullptr;
  SetWindowResourceName(dialog, t->name);
  FitClient(dialog, cols, rows);
  PlaceDialog(dialog, *t, parent);

  std::vector<HWND> frames;
  int index = 0;
  for (const DialogItemTemplate& item : t->items) {
    const DWORD itemStyle = item.style | WS_CHILD;
    // For a child window the menu argument carries the control id; the WORD cast keeps 16 bits, so
    // an id of -1 is passed as 65535.
    HWND ctl =
        CreateWindowEx(0, item.className.c_str(), item.text.c_str(), itemStyle, item.x * 2,
                       item.y * 2, item.cx * 2, item.cy * 2, dialog,
                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(static_cast<WORD>(item.id))),
                       instance, nullptr);
    if (!ctl) {
      // A template naming an unknown class is a broken resource: no dialog.
      std::fprintf(stderr, "dialog %s: cannot create control %d of class %s\n", t->name.c_str(),
                   item.id, item.className.c_str());
      // This also takes down the controls already made and, through WM_NCDESTROY, erases the
      // state.
      DestroyWindow(dialog);
      return nullptr;
    }
    controls::SetControlOrder(ctl, index++);
    if (SameName(item.className, kButtonClass)) {
      // Button kinds are numbers within the mask, not separate bits, so they must be masked out
      // and compared whole.
      const DWORD type = itemStyle & BS_TYPEMASK;
      DialogState* s = StateOf(dialog);
      // The first default push button in the template wins; later ones find defId already set.
      if (s && type == BS_DEFPUSHBUTTON && s->defId == 0) s->defId = item.id;
      if (type == BS_GROUPBOX) frames.push_back(ctl);
    }
  }
  // Frames lie below the controls they surround, so those show on top.
  for (HWND frame : frames) {
    SetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  const LRESULT wantsFocus =
      SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  // DestroyWindow inside WM_INITDIALOG counts as a failed creation. EndDialog there leaves the
  // window in place, so a modal dialog still returns its result through RunModal.
  if (!IsWindow(dialog)) return nullptr;
  if (DialogState* now = StateOf(dialog)) {
    if (wantsFocus) {
      // Only remembered here, since the dialog is still hidden; RestoreFocus hands it over when
      // the dialog is shown or activated.
      now->focus = first;
    } else if (HWND f = GetFocus(); f && IsChild(dialog, f)) {
      now->focus = f;
    }
  }
  return dialog;
}

void ShowDialog(HWND dialog) {
  ShowWindow(dialog, SW_SHOWNORMAL);
  if (!IsWindow(dialog)) return;
  SetActiveWindow(dialog);
  HWND focus = GetFocus();
  // Looked up only now, because showing and activating send messages that may have removed the
  // state.
  DialogState* s = StateOf(dialog);
  // A focus already inside the dialog, set by activation or by the procedure, is left where it is.
  if (s && (!focus || !IsChild(dialog, focus))) RestoreFocus(dialog, *s);
}

const DialogTemplate* TemplateByName(LPCSTR name) {
  if (!name) return nullptr;
  if (IS_INTRESOURCE(name)) {
    // MAKEINTRESOURCE(101) is a pointer with the value 101, so the key becomes "#101".
    const std::string key = "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
    return FindDialogTemplate(key);
  }
  return FindDialogTemplate(name);
}

// Keeps every other top-level window of the program from input while a
// modal dialog runs; they are enabled again in reverse order afterwards.
class InputBlock {
 public:
  explicit InputBlock(HWND dialog) : dialog_(dialog) {
    EnumWindows(&InputBlock::Collect, reinterpret_cast<LPARAM>(this));
    // Disabling waits until the enumeration is over, so message handlers it triggers cannot
    // disturb the walk.
    for (HWND w : blocked_) EnableWindow(w, FALSE);
  }
  ~InputBlock() {
    for (auto it = blocked_.rbegin(); it != blocked_.rend(); ++it) {
      // A blocked window may have been destroyed while the dialog ran.
      if (IsWindow(*it)) EnableWindow(*it, TRUE);
    }
  }
  InputBlock(const InputBlock&) = delete;
  InputBlock& operator=(const InputBlock&) = delete;

 private:
  static BOOL Collect(HWND w, LPARAM self) {
    auto* block = reinterpret_cast<InputBlock*>(self);
    // Windows already disabled are left out, so they stay disabled afterwards. When dialog B opens
    // over modal dialog A, B blocks A but not the main window that A blocked; closing B frees A
    // alone.
    if (w != block->dialog_ && IsWindowEnabled(w)) block->blocked_.push_back(w);
    return TRUE;
  }
  HWND dialog_;
  std::vector<HWND> blocked_;
};

INT_PTR RunModal(HWND dialog, HWND owner) {
  HWND previousFocus = GetFocus();
  HWND ownerTop = TopLevelOf(owner);
  bool quit = false;
  int quitCode = 0;
  {
    // This scope must close before the owner is activated below, since the owner is disabled until
    // the destructor runs.
    InputBlock block(dialog);
    ShowDialog(dialog);
    const bool idleMessages = !(controls::StyleOf(dialog) & DS_NOIDLEMSG);
    for (;;) {
      // Looked up on every round, because any dispatched message may have ended or destroyed the
      // dialog.
      DialogState* s = StateOf(dialog);
      if (!s || s->ended) break;
      MSG msg;
      // An empty queue means the loop is about to wait; PM_NOREMOVE leaves a waiting message for
      // GetMessage.
      if (idleMessages && ownerTop && !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        SendMessage(ownerTop, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
        // The owner may have ended the dialog.
        if (DialogState* now = StateOf(dialog); !now || now->ended) break;
      }
      // Zero means WM_QUIT, whose wParam carries the exit code.
      if (!GetMessage(&msg, nullptr, 0, 0)) {
        quit = true;
        quitCode = static_cast<int>(msg.wParam);
        break;
      }
      // Messages for other windows, such as their painting, are dispatched in the ordinary way.
      if (!IsWindow(dialog) || !IsDialogMessage(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
  }
  // Stands when the dialog was destroyed without EndDialog, or when a quit ended the loop.
  INT_PTR result = IDCANCEL;
  // Must be read before DestroyWindow, which erases the state.
  if (DialogState* s = StateOf(dialog); s && s->ended && !quit) result = s->result;
  if (IsWindow(dialog)) {
    // Activating the owner first keeps the window system from choosing some other window when the
    // active dialog goes away.
    if (ownerTop && IsWindow(ownerTop)) SetActiveWindow(ownerTop);
    DestroyWindow(dialog);
  }
  if (previousFocus && IsWindow(previousFocus) && IsWindowVisible(previousFocus)) {
    SetFocus(previousFocus);
  }
  // The caller's loop must see the quit too.
  if (quit) PostQuitMessage(quitCode);
  return result;
}

// The dialog manager's answer to what the dialog procedure left alone.
LRESULT DefaultAnswer(HWND dialog, DialogState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      // Reached only without a procedure, since DefDlgProc returns a procedure's own answer to
      // this message.
      return TRUE;
    case WM_CLOSE:
      PressCancel(dialog, false);
      // Not passed to DefWindowProc, which would destroy the window outright.
      return 0;
    case DM_GETDEFID:
      // Id 1 gives 0x534B0001: the id in the low word, the marker in the high word.
      return s.defId ? static_cast<LRESULT>(MAKELONG(static_cast<WORD>(s.defId), DC_HASDEFID)) : 0;
    case DM_SETDEFID: {
      const int id = static_cast<int>(wParam);
      // The old button is found through defId, so it must be made plain before defId is replaced.
      if (HWND old = s.defId ? GetDlgItem(dialog, s.defId) : nullptr;
          old && (DlgCode(old) & DLGC_DEFPUSHBUTTON)) {
        SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      }
      s.defId = id;
      // The new id is kept whatever it names, but only a plain push button is restyled; this style
      // would turn a check box into a push button.
      if (HWND now = GetDlgItem(dialog, id); now && (DlgCode(now) & DLGC_UNDEFPUSHBUTTON)) {
        SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      }
      return TRUE;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        // Remembers the focused control before the focus leaves, so the next activation can return
        // to it.
        if (HWND f = GetFocus(); f && IsChild(dialog, f)) s.focus = f;
      } else {
        RestoreFocus(dialog, s);
      }
      return 0;
    case WM_SETFOCUS:
      RestoreFocus(dialog, s);
      return 0;
    case WM_NEXTDLGCTL: {
      HWND target;
      // A nonzero low word means wParam is the control itself; otherwise wParam is a direction,
      // nonzero for backwards.
      if (LOWORD(lParam)) {
        target = reinterpret_cast<HWND>(wParam);
      } else {
        HWND f = GetFocus();
        target = GetNextDlgTabItem(dialog, f && IsChild(dialog, f) ? f : nullptr, wParam != 0);
      }
      if (target) SetDlgFocus(dialog, target);
      return 0;
    }
    case WM_COMMAND:
      return 0;
    default:
      return DefWindowProc(dialog, msg, wParam, lParam);
  }
}

}  // namespace

// ---- Creating and running -----------------------------------------------------------

HWND CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
  return CreateDialogParam(instance, name, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  return CreateDialogIndirectParam(instance, TemplateByName(name), owner, proc, param);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* dialog, HWND owner,
                               DLGPROC proc, LPARAM param) {
  HWND hwnd = CreateDialogWindow(instance, dialog, owner, proc, param, false);
  // A non-null window implies a non-null template, so the style can be read after that test.
  if (hwnd && (dialog->style & WS_VISIBLE)) ShowDialog(hwnd);
  return hwnd;
}

INT_PTR DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
  return DialogBoxParam(instance, name, owner, proc, 0);
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  return DialogBoxIndirectParam(instance, TemplateByName(name), owner, proc, param);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* dialog, HWND owner,
                               DLGPROC proc, LPARAM param) {
  HWND hwnd = CreateDialogWindow(instance, dialog, owner, proc, param, true);
  if (!hwnd) return -1;
  return RunModal(hwnd, owner);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogState* s = StateOf(dialog);
  if (!s || !IsWindow(dialog)) return FALSE;
  // Only marks the dialog, so the procedure goes on with a live window and the modal loop stops at
  // its next test. A second call before then replaces the result.
  s->ended = true;
  s->result = result;
  // No loop of this module will destroy a modeless dialog, so it is hidden until its maker does.
  if (!s->modal) ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

bool IsDialogEnded(HWND dialog, INT_PTR* result) {
  DialogState* s = StateOf(dialog);
  // On false, *result is left untouched.
  if (!s || !IsWindow(dialog) || !s->ended) return false;
  if (result) *result = s->result;
  return true;
}

bool IsDialog(HWND hwnd) {
  return hwnd && IsWindow(hwnd) && StateOf(hwnd) != nullptr;
}

LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  DialogState* s = StateOf(dialog);
  if (!s) s = ClaimState(dialog);
  if (!s) return DefWindowProc(dialog, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    // The procedure sees this last message while its state still exists; s must not be used after
    // the erase.
    if (s->proc) s->proc(dialog, msg, wParam, lParam);
    States().Erase(dialog);
    return DefWindowProc(dialog, msg, wParam, lParam);
  }
  if (s->proc) {
    // Messages nest. If the procedure sets 5 and then sends its dialog another message, that inner
    // call saves 5, starts from 0 and puts 5 back, so the outer message still returns 5.
    const LRESULT saved = s->msgResult;
    s->msgResult = 0;
    const INT_PTR handled = s->proc(dialog, msg, wParam, lParam);
    // The procedure may have destroyed the dialog.
    DialogState* after = StateOf(dialog);
    // Returned as it is, because CreateDialogWindow reads it as the answer about the focus.
    if (msg == WM_INITDIALOG) return handled;
    if (handled) {
      // For these two messages the procedure's return value is itself the answer, not a handled
      // flag.
      if (msg == WM_CTLCOLOR || msg == WM_QUERYDRAGICON) return handled;
      if (!after) return 0;
      const LRESULT result = after->msgResult;
      after->msgResult = saved;
      return result;
    }
    if (!after) return 0;
    after->msgResult = saved;
    s = after;
  }
  return DefaultAnswer(dialog, *s, msg, wParam, lParam);
}

void SetDlgMsgResult(HWND dialog, LRESULT result) {
  // Takes effect only if the procedure then returns nonzero; otherwise DefDlgProc puts the earlier
  // value back.
  if (DialogState* s = StateOf(dialog)) s->msgResult = result;
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  if (!msg || !dialog || !IsWindow(dialog) || !StateOf(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  // The keys of an open menu (the dialog's system menu) are the menu's.
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && GetMenuTrackingWindow()) {
    return FALSE;
  }
  // F1 presses the dialog's own Help button. A dialog without one leaves it
  // to the caller: it reaches the program's accelerator table, so help can
  // be asked for while a modeless progress dialog holds the focus.
  if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && msg->wParam == VK_F1) {
    HWND help = GetDlgItem(dialog, IDHELPBUTTON);
    if (!help || !Pressable(help)) return FALSE;
    // The button is pressed on key down only; the key up is swallowed too, so the caller never
    // sees half a keystroke.
    if (msg->message == WM_KEYDOWN) Press(dialog, IDHELPBUTTON, help);
    return TRUE;
  }
  switch (msg->message) {
    case WM_KEYDOWN:
      if (OnDialogKey(dialog, msg)) return TRUE;
      break;
    case WM_CHAR: {
      HWND focus = GetFocus();
      const LRESULT code = focus && IsChild(dialog, focus) ? DlgCode(focus) : 0;
      // A control that wants characters, such as an edit, gets the letter itself instead of a
      // mnemonic being tried.
      if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) break;
      const auto ch = static_cast<unsigned char>(msg->wParam);
      if (ch == '\t' || ch == '\r' || ch == 0x1B) return TRUE;  // served as keys
      if (HandleMnemonic(dialog, focus, static_cast<char>(ch))) return TRUE;
      break;
    }
    case WM_SYSCHAR:
      // No such test here: Alt+letter picks a control even while an edit has the focus.
      if (HandleMnemonic(dialog, GetFocus(), static_cast<char>(msg->wParam))) return TRUE;
      break;
    default:
      break;
  }
  // Everything not consumed above ends here, mouse and paint messages included; TRUE tells the
  // caller not to dispatch it again.
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}

}  // namespace win
