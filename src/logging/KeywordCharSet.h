// The settings' keyword characters as a lookup table, made once per scan
// (or per call of AddKeywordForFile) from the KeywordChars string.
#pragma once

#include <array>

namespace logging {

class KeywordCharSet {
 public:
  // The NUL byte never belongs, whatever the string holds after it.
  explicit KeywordCharSet(const char* keywordChars);
  bool Contains(unsigned char c) const { return member_[c]; }

 private:
  std::array<bool, 256> member_{};
};

}  // namespace logging
