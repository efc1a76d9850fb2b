// Dialog templates: what a dialog resource says (caption, size, controls),
// and the registry by resource name from which CreateDialog and DialogBox
// build dialogs.
//
// The program's resource module registers its templates at start-up; the
// registry keeps its own copies, so a caller's template need not outlive the
// call. Names match without regard to case, as resource names do. Sizes and
// positions are in dialog units: one horizontal unit is 2 pixels (a quarter
// of a cell), one vertical unit is 2 pixels (an eighth of a cell).
//
// An item's style is used as written, with WS_CHILD added; the builders
// below give each kind of control its usual style (visible, and a tab stop
// where the user types or presses), to which extra bits are added.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win {

struct DialogItemTemplate {
  int id = -1;            // -1 for labels and frames nobody addresses
  std::string className;  // "EDIT", "STATIC", "BUTTON" or any registered class
  std::string text;       // caption; for an SS_ICON static the icon's resource name
  int x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0;
};

struct DialogTemplate {
  std::string name;  // resource name, e.g. "GENERAL_SETUP"
  std::string caption;
  // x and y are relative to the owner's client area; both 0 centres the
  // dialog on the screen.
  int x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0;  // WS_POPUP, WS_CAPTION, WS_SYSMENU, DS_MODALFRAME, WS_VISIBLE...
  std::vector<DialogItemTemplate> items;
};

// Registers (or replaces) a template under its name.
void RegisterDialogTemplate(DialogTemplate dialog);
// Returns the template of that name, or nullptr. The pointer stays valid
// until the template is replaced or the registry cleared.
const DialogTemplate* FindDialogTemplate(std::string_view name);
// Forgets every template (tests start from an empty registry).
void ClearDialogTemplates();

// Builders in the manner of a resource script. `extra` is added to the
// usual style of the kind.
DialogItemTemplate LText(std::string text, int id, int x, int y, int cx, int cy,
                         uint32_t extra = 0);
DialogItemTemplate CText(std::string text, int id, int x, int y, int cx, int cy,
                         uint32_t extra = 0);
DialogItemTemplate RText(std::string text, int id, int x, int y, int cx, int cy,
                         uint32_t extra = 0);
DialogItemTemplate Icon(std::string iconName, int id, int x, int y, uint32_t extra = 0);
DialogItemTemplate EditText(int id, int x, int y, int cx, int cy, uint32_t extra = 0);
DialogItemTemplate PushButton(std::string text, int id, int x, int y, int cx, int cy,
                              uint32_t extra = 0);
DialogItemTemplate DefPushButton(std::string text, int id, int x, int y, int cx, int cy,
                                 uint32_t extra = 0);
DialogItemTemplate CheckBox(std::string text, int id, int x, int y, int cx, int cy,
                            uint32_t extra = 0);
DialogItemTemplate AutoCheckBox(std::string text, int id, int x, int y, int cx, int cy,
                                uint32_t extra = 0);
DialogItemTemplate RadioButton(std::string text, int id, int x, int y, int cx, int cy,
                               uint32_t extra = 0);
DialogItemTemplate AutoRadioButton(std::string text, int id, int x, int y, int cx, int cy,
                                   uint32_t extra = 0);
DialogItemTemplate GroupBox(std::string text, int id, int x, int y, int cx, int cy,
                            uint32_t extra = 0);
// An item of any class with exactly the given style (WS_CHILD is added).
DialogItemTemplate Control(std::string text, int id, std::string className, uint32_t style, int x,
                           int y, int cx, int cy);

}  // namespace win
