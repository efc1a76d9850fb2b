// The standard controls: class names, styles, messages and notifications of
// "EDIT", "STATIC" and "BUTTON", the dialog codes they answer to
// WM_GETDLGCODE, and the call that registers the three classes.
//
// Controls are ordinary child windows owned by the window system; each keeps
// its own state (text, caret, check mark) from WM_NCCREATE to WM_NCDESTROY.
// They tell their parent what happened with WM_COMMAND, wParam
// MAKEWPARAM(id, notification code) and lParam the control's HWND.
//
// Style bits are the class-specific low 16 bits of a window style; the
// values are those of the original system, as are the message numbers
// (WM_USER relative, each class numbering its own).
#pragma once

#include "win/Messages.h"
#include "win/Types.h"

namespace win {

inline constexpr const char* kEditClass = "EDIT";
inline constexpr const char* kStaticClass = "STATIC";
inline constexpr const char* kButtonClass = "BUTTON";

// Registers EDIT, STATIC and BUTTON with the current window system unless
// they are registered already. Dialogs and message boxes call it for
// themselves; code that makes controls with CreateWindow calls it first.
void RegisterControlClasses();

// ---- Edit -----------------------------------------------------------------
// A single-line field. Text is code page 1252; typed characters go in at the
// caret, replacing the selection. Without ES_AUTOHSCROLL the text never
// grows wider than the field.
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;     // accepted; shown left-aligned
constexpr DWORD ES_RIGHT = 0x0002;      // accepted; shown left-aligned
constexpr DWORD ES_MULTILINE = 0x0004;  // not supported: a single line is edited
constexpr DWORD ES_UPPERCASE = 0x0008;  // typed letters become capitals
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0020;  // shown as '*'
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;  // the text scrolls to keep the caret in view
constexpr DWORD ES_NOHIDESEL = 0x0100;    // the selection shows without the focus too
constexpr DWORD ES_OEMCONVERT = 0x0400;
constexpr DWORD ES_READONLY = 0x0800;

// wParam 0; returns MAKELONG(selection start, selection end).
constexpr UINT EM_GETSEL = WM_USER + 0;
// wParam 0; lParam MAKELPARAM(start, end). start 0xFFFF (-1) removes the
// selection; end 0xFFFF (-1) means the end of the text. The caret goes to end.
constexpr UINT EM_SETSEL = WM_USER + 1;
// lParam the text that replaces the selection (typed rules apply: limit, case).
constexpr UINT EM_REPLACESEL = WM_USER + 18;
// wParam the most characters the user may type; 0 for the default (30000).
constexpr UINT EM_LIMITTEXT = WM_USER + 21;
// Not an original message: returns the first character shown (the
// horizontal scroll position).
constexpr UINT EM_GETFIRSTVISIBLE = WM_USER + 64;

constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;  // after the text changed (typing, deleting, WM_SETTEXT)
constexpr WORD EN_UPDATE = 0x0400;
constexpr WORD EN_ERRSPACE = 0x0500;
constexpr WORD EN_MAXTEXT = 0x0501;  // a typed character did not fit
constexpr WORD EN_HSCROLL = 0x0601;

// ---- Static -----------------------------------------------------------------
// A label. "&x" underlines x; the dialog manager moves the focus to the next
// control when the label's mnemonic is typed. A label taller than one row
// wraps its words; SS_LEFTNOWORDWRAP and SS_SIMPLE never wrap.
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_ICON = 0x0003;  // the window text names an icon resource
constexpr DWORD SS_BLACKRECT = 0x0004;
constexpr DWORD SS_GRAYRECT = 0x0005;
constexpr DWORD SS_WHITERECT = 0x0006;
constexpr DWORD SS_BLACKFRAME = 0x0007;
constexpr DWORD SS_GRAYFRAME = 0x0008;
constexpr DWORD SS_WHITEFRAME = 0x0009;
constexpr DWORD SS_SIMPLE = 0x000B;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
constexpr DWORD SS_TYPEMASK = 0x001F;
constexpr DWORD SS_NOPREFIX = 0x0080;  // '&' is shown as it stands

constexpr UINT STM_SETICON = WM_USER + 0;  // wParam HICON (not owned); returns the old one
constexpr UINT STM_GETICON = WM_USER + 1;

// ---- Button -------------------------------------------------------------------
// Push buttons are drawn "[ OK ]", the default one "[< OK >]"; check boxes
// "[X] Text", radio buttons "(*) Text"; a group box is a frame with its text
// in the top edge. A click (mouse, Space on the focused button, BM_CLICK,
// a mnemonic) sends BN_CLICKED; automatic check boxes and radio buttons
// change their mark first.
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_RADIOBUTTON = 0x0004;
constexpr DWORD BS_3STATE = 0x0005;
constexpr DWORD BS_AUTO3STATE = 0x0006;
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD BS_USERBUTTON = 0x0008;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
constexpr DWORD BS_OWNERDRAW = 0x000B;
constexpr DWORD BS_TYPEMASK = 0x000F;
constexpr DWORD BS_LEFTTEXT = 0x0020;  // the text stands left of the mark

constexpr UINT BM_GETCHECK = WM_USER + 0;
constexpr UINT BM_SETCHECK = WM_USER + 1;  // wParam BST_ value
constexpr UINT BM_GETSTATE = WM_USER + 2;  // BST_ check value | BST_PUSHED | BST_FOCUS
constexpr UINT BM_SETSTATE = WM_USER + 3;  // wParam TRUE: shown pressed
// wParam the new BS_ type (the other style bits stay); lParam TRUE repaints.
constexpr UINT BM_SETSTYLE = WM_USER + 4;
// Not an original Win16 message: clicks the button as the user would.
constexpr UINT BM_CLICK = WM_USER + 5;

constexpr UINT BST_UNCHECKED = 0x0000;
constexpr UINT BST_CHECKED = 0x0001;
constexpr UINT BST_INDETERMINATE = 0x0002;
constexpr UINT BST_PUSHED = 0x0004;
constexpr UINT BST_FOCUS = 0x0008;

constexpr WORD BN_CLICKED = 0;
constexpr WORD BN_PAINT = 1;
constexpr WORD BN_HILITE = 2;
constexpr WORD BN_UNHILITE = 3;
constexpr WORD BN_DISABLE = 4;
constexpr WORD BN_DOUBLECLICKED = 5;

// ---- Dialog codes (WM_GETDLGCODE) -----------------------------------------------
constexpr LRESULT DLGC_WANTARROWS = 0x0001;  // the control uses the arrow keys itself
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;  // an edit: EM_SETSEL selects all when tabbed into
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;  // typed characters are the control's, not mnemonics
constexpr LRESULT DLGC_STATIC = 0x0100;     // a label or frame: never takes the focus
constexpr LRESULT DLGC_BUTTON = 0x2000;

}  // namespace win
