// Message boxes: a modal dialog made on the fly from a text, a caption and
// MB_ flags, with an icon mark and one to three buttons.
//
// The box owns nothing that outlives the call. The text is wrapped to fit
// the screen; '&' in it is shown as it stands. The icon is a small character
// mark left of the text: "(X)" stop, "(?)" question, "(!)" exclamation,
// "(i)" information. Opening the box sounds the icon's beep.
//
// Keys: Enter presses the focused button (the default one at first), the
// buttons' letters choose them, Esc answers IDCANCEL when there is a Cancel
// button and IDOK when OK is the only one; a Yes/No box has no Esc answer.
#pragma once

#include "win/Types.h"

namespace win {

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_TYPEMASK = 0x000F;

constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x00F0;

constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFMASK = 0x0F00;

// Every top-level window of the program is kept from input while the box is
// up, whichever mode is asked for: the program has one task.
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_MODEMASK = 0x3000;

// Shows the box (owner may be 0; caption 0 gives "Error") and returns the
// button chosen: IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES or IDNO.
// Without a window system the text goes to standard error and the answer
// is the cautious one: IDCANCEL when there is a Cancel button, IDNO for a
// Yes/No box, IDIGNORE for Abort/Retry/Ignore, else IDOK.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

}  // namespace win
