/*
 * Turns the settings' keyword characters into flags indexed by unsigned byte, so that characters
 * above 127 never give a negative index.
 */
#include "logging/KeywordCharSet.h"

#include <cstring>

#include "catalogue/SettingsRecord.h"

namespace logging {

KeywordCharSet::KeywordCharSet(const char* keywordChars) {
  const size_t n = strnlen(keywordChars, sizeof(catalogue::SettingsRecord::KeywordChars));
  for (size_t i = 0; i < n; ++i) member_[static_cast<unsigned char>(keywordChars[i])] = true;
  member_[0] = false;
}

}  // namespace logging
