#include "search/TermBoxes.h"

#include <cstring>

#include "search/SearchState.h"
#include "win/Dialog.h"

namespace search {

void ReadTermBoxes(win::HWND dialog, int firstId, int maxLength) {
  for (int i = 0; i < kTermCount; ++i) {
    // Room for more than any term holds, so that longer text is cut here.
    char text[64] = {};
    win::GetDlgItemText(dialog, firstId + i, text, sizeof text);
    SetTerm(i, std::string_view(text, std::strlen(text)), maxLength);
  }
}

}  // namespace search
