// Turns the text of files to scan into keywords: each word that starts in a
// line yields one keyword of at most 10 characters if it reaches the
// minimum length, stored once in KEYWORD and linked to the file by one XREF
// record per (keyword, file) pair.
//
// Preconditions of everything here: the FILEINFO record buffer holds the
// file's record (its FileNo is used) and the settings are loaded in the
// CONTROL buffer (MinKeyLength, KeywordChars, NextKeyNo; NextKeyNo is
// advanced there and the caller writes the settings back).
#pragma once

#include <cstdint>
#include <cstdio>

#include "logging/KeywordCharSet.h"
#include "logging/ScanView.h"
#include "store/Status.h"

namespace logging {

class LineReader;

constexpr int kMaxKeywordLength = 10;

// Adds the keyword at the start of text for the file in the FILEINFO buffer.
// kOk when it is linked (or too short to be a keyword); otherwise the
// status of the Add that failed, already reported with ReportError: nothing
// is counted for it and no cross reference names a keyword not stored.
store::Status AddKeywordForFile(const char* text);
store::Status AddKeywordForFile(const char* text, const KeywordCharSet& chars);

// Messages are pumped at least once per this many bytes of a file, so a file
// without word starts (or a large sparse one) never freezes the screen.
constexpr uint64_t kPumpBytes = 64 * 1024;

// How far ScanFileContents got.
enum class ContentsRead {
  kToTheEnd,
  kCancelled,    // the view was cancelled at a kPumpBytes point
  kReadFailed,   // the file could not be read on
  kStoreFailed,  // a keyword or cross reference could not be stored (reported)
};

// Reads the file line by line, converting each line to code page 1252 and
// upper case, and adds the keyword of every word start, pumping messages
// after each and after every kPumpBytes of the file. Fields 104 and 105 are
// refreshed after a line that changed their counters. Cancel is looked at
// only at the kPumpBytes points, so a file shorter than that is always
// finished.
ContentsRead ScanFileContents(ScanView& view, std::FILE* file);
// The same with the keyword characters already looked up.
ContentsRead ScanFileContents(ScanView& view, std::FILE* file, const KeywordCharSet& chars);
// The same, reading through a reader the caller made (over a plain file).
ContentsRead ScanFileContents(ScanView& view, LineReader& reader, const KeywordCharSet& chars);

}  // namespace logging
