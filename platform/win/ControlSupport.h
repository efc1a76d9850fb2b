// Small helpers the standard controls share: registering a class once per
// window system, telling the parent, reading style bits, and the colours
// controls are drawn in. Internal to the controls and dialogs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "win/Types.h"

namespace win::controls {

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
COLORREF FaceColor();     // dialog and label background
COLORREF TextColor();     // label and button text
COLORREF GrayTextColor();  // disabled text
COLORREF FieldColor();    // edit field background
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

// The client area's size in cells.
int ClientColumns(HWND hwnd);
int ClientRows(HWND hwnd);

}  // namespace win::controls
