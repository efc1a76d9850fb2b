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

// The part of name after its first dot, for a name the quick test below
// can place: not empty, and either without a dot (nullptr) or with at least
// one character after it. Else (an empty name, one ending in its dot)
// answers no and sets placed false.
const char* PlacedExtension(const char* name, bool& placed) {
  const char* dot = std::strchr(name, '.');
  placed = name[0] != '\0' && (dot == nullptr || dot[1] != '\0');
  return dot == nullptr ? nullptr : dot + 1;
}

bool ListMatches(const char* name, const SpecList& list) {
  bool placeable = false;
  const char* extension = PlacedExtension(name, placeable);
  for (int i = 0; i < kSpecCount && list[i][0] != '\0'; ++i) {
    char entry[kSpecSize + 1] = {};
    std::memcpy(entry, list[i], kSpecSize);
    // An entry without wildcards or dots, "*." + entry, matches exactly the
    // names of that extension, and "." (the pattern "*.") the names without
    // one: no pattern needs building for them, each file costs a compare.
    // (The pattern takes three characters at most; an entry that fills all
    // four bytes goes the long way.)
    const bool placed = placeable && entry[kSpecSize - 1] == '\0';
    if (placed && std::strpbrk(entry, "*?.") == nullptr) {
      if (extension != nullptr && std::strcmp(extension, entry) == 0) return true;
      continue;
    }
    if (placed && std::strcmp(entry, ".") == 0) {
      if (extension == nullptr) return true;
      continue;
    }
    char pattern[8];
    SpecPattern(entry, pattern);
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
