// Case-blind comparison of the names the window system looks things up by:
// window classes, resources (menus, accelerator tables, dialogs), control
// classes. Names are ASCII; only the letters A-Z and a-z fold together.
#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

namespace win {

inline unsigned char FoldNameChar(char c) {
  return static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
}

inline bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return FoldNameChar(x) == FoldNameChar(y);
         });
}

// The ordering for maps keyed by name.
struct NameLess {
  bool operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return FoldNameChar(x) < FoldNameChar(y);
    });
  }
};

}  // namespace win
