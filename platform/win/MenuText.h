// How a menu item's text is shown: the label without its '&' marks, the
// mnemonic letter and where it stands, and the key name after a tab.
// A value type; it holds its own copies of the text.
#pragma once

#include <string>
#include <string_view>

#include "win/Types.h"

namespace win {

struct MenuText {
  std::string label;    // "&&" shown as '&', single '&' removed
  int mnemonicAt = -1;  // index in label of the underlined letter, -1 none
  char mnemonic = 0;    // that letter upper-cased (code page 1252), 0 none
  std::string keyText;  // what followed the tab, e.g. "Ctrl+K"

  static MenuText Parse(std::string_view text);
  // Whether a typed character (any case) names this item.
  bool Matches(unsigned char typed) const;
};

// Draws the label at (x, y) with its mnemonic letter underlined, in the
// DC's current colours.
void DrawMenuLabel(HDC hdc, int x, int y, const MenuText& text);

// Upper case by code page 1252 rules for the letters menus use.
unsigned char MenuUpper(unsigned char c);

}  // namespace win
