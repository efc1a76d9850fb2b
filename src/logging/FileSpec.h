// DOS-style file-name patterns and the extension classifier.
//
// MatchFileSpec is the wildcard match of the disk scan and the wildcard
// search: a "*" covers at most the part of a name before its dot or the part
// after it, and a "?" may match nothing just before a dot. Names and patterns
// arrive in upper case and are compared byte for byte.
//
// ClassifyFile places a file name against the two extension lists of the
// settings. Each list is 36 entries of 4 bytes (up to three characters and a
// NUL) packed at the front; the first empty entry ends it; "." stands for
// files without an extension.
#pragma once

#include <cstdint>

namespace logging {

enum class FileClass : int16_t { kNone = 0, kAutoScan = 1, kNoScan = 2 };

constexpr int kSpecCount = 36;
constexpr int kSpecSize = 4;
using SpecList = char[kSpecCount][kSpecSize];

// REQUIRES: both strings NUL-terminated.
bool MatchFileSpec(const char* name, const char* pattern);

// The Auto Scan list is consulted first, so an extension on both lists is
// AutoScan; the catalogue's own FILEINFO, KEYWORD and XREF files are never
// scanned for keywords.
FileClass ClassifyFile(const char* name, const SpecList& autoScan, const SpecList& noScan);

}  // namespace logging
