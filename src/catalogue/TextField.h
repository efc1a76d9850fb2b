// Access to the fixed-size NUL-terminated text fields of catalogue records.
//
// A field of N bytes holds at most N - 1 characters and its NUL; bytes after
// the NUL are not significant but are carried through unchanged by loads and
// stores. These helpers read a field as a view (never past its end, even if
// a damaged record has no NUL) and set one from a string.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace catalogue {

// The field's text up to its NUL, or all N bytes when no NUL is present.
template <size_t N>
std::string_view TextOf(const char (&field)[N]) {
  const void* nul = std::memchr(field, '\0', N);
  return std::string_view(field, nul ? static_cast<const char*>(nul) - field : N);
}

// Stores text and its NUL; the bytes after the NUL are zeroed. Returns false,
// storing only what fits, when the text has more than N - 1 characters.
template <size_t N>
bool SetText(char (&field)[N], std::string_view text) {
  const size_t n = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, N - n);
  return n == text.size();
}

}  // namespace catalogue
