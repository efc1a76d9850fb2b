/*
 * Splits item text into label, mnemonic and key name, and draws the label. Parse records the
 * mnemonic as an index into the finished label, and DrawMenuLabel relies on that index to
 * underline the right cell.
 */
#include "win/MenuText.h"

#include "display/Cell.h"
#include "win/Gdi.h"

namespace win {

// Works on code page values, whatever the C locale: 0xE9 becomes 0xC9.
unsigned char MenuUpper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  // Accented small letters of code page 1252 (except the division sign).
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  return c;
}

MenuText MenuText::Parse(std::string_view text) {
  MenuText out;
  size_t tab = text.find('\t');
  // Without a tab, tab is npos and the label is the whole text.
  std::string_view label = text.substr(0, tab);
  if (tab != std::string_view::npos) out.keyText = std::string(text.substr(tab + 1));
  for (size_t i = 0; i < label.size(); ++i) {
    char c = label[i];
    if (c == '&' && i + 1 < label.size()) {
      ++i;
      // Only the first marked letter becomes the mnemonic: "&Save && E&xit" gives the label "Save
      // & Exit" with 'S' at 0, and the mark before 'x' is just dropped.
      if (label[i] != '&' && out.mnemonicAt < 0) {
        out.mnemonicAt = static_cast<int>(out.label.size());
        out.mnemonic = static_cast<char>(MenuUpper(static_cast<unsigned char>(label[i])));
      }
      out.label.push_back(label[i]);
    } else if (c != '&') {
      out.label.push_back(c);
    }
  }
  return out;
}

bool MenuText::Matches(unsigned char typed) const {
  // The test for 0 keeps an item without a mnemonic from matching a typed 0.
  return mnemonic != 0 && static_cast<unsigned char>(mnemonic) == MenuUpper(typed);
}

void DrawMenuLabel(HDC hdc, int x, int y, const MenuText& text) {
  const std::string& s = text.label;
  int at = text.mnemonicAt;
  if (at < 0) {
    TextOut(hdc, x, y, s);
    return;
  }
  // Drawn in three pieces, one cell per byte: for "Exit" with the mnemonic at 1, "E" goes at x,
  // "x" one cell on and "it" two cells on.
  std::string_view all(s);
  TextOut(hdc, x, y, all.substr(0, at));
  int old = SetTextAttr(hdc, display::kAttrUnderline);
  TextOut(hdc, x + at * kCellWidth, y, all.substr(at, 1));
  SetTextAttr(hdc, old);
  TextOut(hdc, x + (at + 1) * kCellWidth, y, all.substr(at + 1));
}

}  // namespace win
