#include "logging/FileSpec.h"

#include <cstring>

namespace logging {
namespace {

// What may follow the end of a name for the pattern still to match it.
bool RestMatchesEnd(const char* p) {
  return *p == '\0' || std::strcmp(p, ".*") == 0 || std::strcmp(p, ".") == 0;
}

const char* SkipToDotOrEnd(const char* s) {
  while (*s != '\0' && *s != '.') ++s;
  return s;
}

bool IsCatalogueFile(const char* name) {
  static const char* const kOwnFiles[] = {"FILEINFO.DTA", "FILEINFO.DTX", "XREF.DTA",
                                          "XREF.DTX",     "KEYWORD.DTA",  "KEYWORD.DTX"};
  for (const char* own : kOwnFiles) {
    if (std::strcmp(name, own) == 0) return true;
  }
  return false;
}

// The pattern for one list entry: "*." for the entry ".", else "*." + entry.
// The pattern takes at most the entry's first three characters.
void SpecPattern(const char* entry, char (&pattern)[8]) {
  const size_t n = std::strcmp(entry, ".") == 0 ? 0 : strnlen(entry, kSpecSize - 1);
  std::memcpy(pattern, "*.", 2);
  std::memcpy(pattern + 2, entry, n);
  pattern[2 + n] = '\0';
}

// Whether an entry of up to three characters is an extension itself: no
// wildcard, no dot.
bool PlainEntry(const char* entry) {
  for (int k = 0; k < kSpecSize - 1 && entry[k] != '\0'; ++k) {
    if (entry[k] == '*' || entry[k] == '?' || entry[k] == '.') return false;
  }
  return true;
}

bool ListMatches(const char* name, const SpecList& list) {
  // The quick test below places a name that is not empty and has either no
  // dot or at least one character after its first one; any other name (an
  // empty one, one ending in its dot) goes the long way.
  const char* dot = std::strchr(name, '.');
  const bool placeable = name[0] != '\0' && (dot == nullptr || dot[1] != '\0');
  const char* extension = dot == nullptr ? nullptr : dot + 1;
  const size_t extensionLength = extension == nullptr ? 0 : std::strlen(extension);
  for (int i = 0; i < kSpecCount && list[i][0] != '\0'; ++i) {
    const char* entry = list[i];
    // An entry without wildcards or dots, "*." + entry, matches exactly the
    // names of that extension, and "." (the pattern "*.") the names without
    // one: no pattern needs building for them, each file costs a compare.
    // (The pattern takes three characters at most; an entry that fills all
    // four bytes goes the long way.)
    if (placeable && entry[kSpecSize - 1] == '\0') {
      if (entry[0] == '.' && entry[1] == '\0') {
        if (extension == nullptr) return true;
        continue;
      }
      if (PlainEntry(entry)) {
        if (extensionLength > 0 && extensionLength < kSpecSize && entry[extensionLength] == '\0' &&
            std::memcmp(extension, entry, extensionLength) == 0) {
          return true;
        }
        continue;
      }
    }
    char copy[kSpecSize + 1] = {};
    std::memcpy(copy, entry, kSpecSize);
    char pattern[8];
    SpecPattern(copy, pattern);
    if (MatchFileSpec(name, pattern)) return true;
  }
  return false;
}

}  // namespace

bool MatchFileSpec(const char* name, const char* pattern) {
  if (std::strpbrk(pattern, "*?") == nullptr) return std::strcmp(name, pattern) == 0;

  const char* n = name;
  const char* p = pattern;
  while (*n != '\0' && *p != '\0') {
    if (*p == '.') {
      if (*n != '.') return false;
      ++n;
      ++p;
    } else if (*p == '?' && *n == '.') {
      ++p;
    } else if (*p == '?' || *p == *n) {
      ++n;
      ++p;
      if (*n == '\0' && RestMatchesEnd(p)) return true;
    } else if (*p != '*') {
      return false;
    } else {
      n = SkipToDotOrEnd(n);
      p = SkipToDotOrEnd(p);
      if (*n == '\0' && RestMatchesEnd(p)) return true;
    }
  }
  while (*p == '?') ++p;
  return *n == '\0' && (*p == '*' || *p == '\0');
}

FileClass ClassifyFile(const char* name, const SpecList& autoScan, const SpecList& noScan) {
  if (ListMatches(name, autoScan)) {
    return IsCatalogueFile(name) ? FileClass::kNoScan : FileClass::kAutoScan;
  }
  if (ListMatches(name, noScan)) return FileClass::kNoScan;
  return FileClass::kNone;
}

}  // namespace logging
