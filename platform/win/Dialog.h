// Dialogs: windows built from a template (DialogTemplate.h), modal or
// modeless, and the dialog manager that gives them their keyboard.
//
// A dialog window belongs to the window system like any other; the dialog
// module keeps, per dialog, its procedure, default button id, focus and
// end state from creation until WM_NCDESTROY. A modal dialog (DialogBox*)
// is destroyed by the call that ran it; a modeless one (CreateDialog*) by
// whoever made it, with DestroyWindow.
//
// Life of a dialog:
//   created hidden -> controls made in template order -> WM_INITDIALOG
//   -> shown (modal always; modeless when the template has WS_VISIBLE)
//   -> running: the dialog manager serves its keys (IsDialogMessage)
//   -> ended (EndDialog: a modal loop stops, a modeless dialog is hidden)
//   -> destroyed.
//
// The dialog keyboard (IsDialogMessage): Tab / Shift+Tab move over the
// visible, enabled WS_TABSTOP controls in template order; the arrow keys
// move within a WS_GROUP group (clicking a radio button they land on);
// Enter presses the focused push button, else the default button
// (DM_GETDEFID), else the IDOK button; Esc presses IDCANCEL; Alt+letter,
// and the plain letter while the focus is not on an edit, picks the control
// whose text has that "&" mnemonic (a label passes it to the next control).
// Enter and Esc press only what is there to press: a hidden or disabled
// button is not pressed, Enter in a dialog without such a button does
// nothing, and Esc does nothing in a dialog with neither a Cancel button
// nor a close box (WS_SYSMENU). Closing from the frame is IDCANCEL too.
// F1 presses the dialog's Help button (IDHELPBUTTON) when it has a shown,
// enabled one; otherwise IsDialogMessage returns FALSE for it, so the
// program's loop can translate it with its accelerator table.
#pragma once

#include "win/DialogTemplate.h"
#include "win/Messages.h"
#include "win/Types.h"

namespace win {

using INT_PTR = intptr_t;
// Returns TRUE when it handled the message. For WM_INITDIALOG, TRUE asks the
// dialog manager to put the focus on the control in wParam; FALSE means the
// procedure set the focus itself.
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

inline constexpr const char* kDialogClass = "#32770";

// Answers of dialogs and message boxes.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
// The program's dialogs number their Help button so; F1 presses it.
constexpr int IDHELPBUTTON = 998;

// Dialog styles (class-specific bits of the template style).
constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_LOCALEDIT = 0x0020;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;  // a one-cell frame with the caption on its top row
constexpr DWORD DS_NOIDLEMSG = 0x0100;   // a modal loop sends no WM_ENTERIDLE
constexpr DWORD DS_CENTER = 0x0800;      // centred on the screen whatever x and y say

// wParam 0; returns MAKELONG(id, DC_HASDEFID), or 0 when there is no default.
constexpr UINT DM_GETDEFID = WM_USER + 0;
// wParam the id of the new default push button; the old one is drawn plain.
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

// WM_ENTERIDLE wParam: a modal dialog's loop is about to wait (lParam the dialog).
constexpr WPARAM MSGF_DIALOGBOX = 0;

// ---- Creating and running ---------------------------------------------------
// `name` is a registered template name (or MAKEINTRESOURCE(id), looked up as
// "#id"). The owner of a modeless dialog stays below it; it may be 0.
// Returns 0 when the template is missing.
HWND CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* dialog, HWND owner,
                               DLGPROC proc, LPARAM param);

// Runs the dialog modally: every other top-level window of the program
// gets no input until EndDialog (they still paint). Returns the EndDialog
// result; -1 when the dialog could not be made; IDCANCEL when a quit
// message ended the loop (the quit is posted again for the caller's loop).
INT_PTR DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc);
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* dialog, HWND owner,
                               DLGPROC proc, LPARAM param);

// Ends a modal dialog with `result` (its loop returns it). For a modeless
// dialog it hides the window and keeps the result (IsDialogEnded).
BOOL EndDialog(HWND dialog, INT_PTR result);
// Not an original call: whether EndDialog was called, and with what.
bool IsDialogEnded(HWND dialog, INT_PTR* result = nullptr);
// Not an original call: whether the window is a dialog made by this module.
bool IsDialog(HWND hwnd);

// The window procedure of the dialog class: calls the dialog's procedure
// and gives the default answer to what it did not handle (DM_ messages,
// WM_CLOSE as IDCANCEL, focus kept on the control that had it).
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// The value DefDlgProc returns for a message the dialog procedure handled
// (default 0), set from inside the procedure (DWL_MSGRESULT's role).
void SetDlgMsgResult(HWND dialog, LRESULT result);

// Serves msg if it is for the dialog or one of its controls: the dialog
// keyboard, and otherwise translation and dispatch. Returns FALSE (and does
// nothing) for messages of other windows.
BOOL IsDialogMessage(HWND dialog, MSG* msg);

// ---- Items --------------------------------------------------------------------
// GetDlgItem and GetDlgCtrlID are the window system's (User.h).
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
// Copies at most size - 1 bytes and a NUL; returns the bytes copied.
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Reads a decimal number: leading blanks, an optional '-' when isSigned,
// digits, and nothing after them. Numbers must fit 16 bits (0..65535, or
// -32768..32767 signed), as the program's 16-bit fields expect. On failure
// returns 0 and sets *translated FALSE.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and clears every other button with an id from first to last.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);

// The next (or previous) visible, enabled WS_TABSTOP control after `from`
// (0: from the start), wrapping; `from` itself when it is the only one.
HWND GetNextDlgTabItem(HWND dialog, HWND from, BOOL previous);
// The next (or previous) visible, enabled control of from's WS_GROUP group.
HWND GetNextDlgGroupItem(HWND dialog, HWND from, BOOL previous);

// Dialog units to pixels (2 pixels per unit both ways).
BOOL MapDialogRect(HWND dialog, RECT* r);
// MAKELONG(8, 16): the average character cell, four by eight dialog units.
LONG GetDialogBaseUnits();

}  // namespace win
