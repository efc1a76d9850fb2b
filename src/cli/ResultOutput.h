// The result lines of find, wild and list: one file per result, in the
// order of the list given (the result window's order).
//
//   plain   the host path
//   --long  name, size, date, time and DOS folder as the result window
//           shows them, then the host path
//   --json  one JSON object: the FILEINFO record's fields and "Path" (the
//           host path; "PathHex" too when the path is not UTF-8)
//   -0      each result ends with NUL instead of a newline (paths whole)
//   -c      only the number of results
//   --limit at most N results
//
// The lines are printed while the list is walked: the host path needs only
// the name and folder of the entry in hand; the other forms look a search's
// file up in FILEINFO by its number (its "File Name" index current again
// afterwards). It writes to standard
// output; a reader that goes away (a closed pipe) ends the printing quietly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "catalogue/FileInfoRecord.h"
#include "cli/HostPaths.h"
#include "cli/OptionParser.h"

namespace cli {

struct OutputOptions {
  enum class Form { kPlain, kLong, kJson };
  Form form = Form::kPlain;
  char end = '\n';
  bool countOnly = false;
  std::optional<size_t> limit;
};

// Declares the output options on a parser and turns what was given into
// OutputOptions.
class OutputOptionsReader {
 public:
  explicit OutputOptionsReader(OptionParser& parser);
  // An empty string, or what is wrong ("--long and --json exclude each other").
  std::string Read(OutputOptions& options) const;

 private:
  bool long_ = false, json_ = false, null_ = false, count_ = false;
  std::optional<std::string> limit_;
};

class ResultPrinter {
 public:
  explicit ResultPrinter(const OutputOptions& options) : options_(options) {}

  // Prints the list of a result window of kind, as the result window's list
  // walk delivers it, and answers how many files it found: all of them, or
  // with --limit N at most N (at least 1 when there is any, so that "found
  // nothing" can be told).
  size_t PrintList(int16_t kind);

  // False after a write error other than a closed pipe (said on stderr).
  bool Succeeded();

 private:
  // The entry the walk stands on; the record is in MATCH's buffer (a
  // search) or FILEINFO's (a list query).
  void PrintEntry(bool fromMatch, int32_t fileNo);
  void Write(const std::string& text);

  const OutputOptions& options_;
  HostPathResolver paths_;
  bool readerGone_ = false;
};

// The host path and the JSON object of a record, as the printer writes them
// (show uses them too).
std::string HostPathOf(HostPathResolver& paths, const catalogue::FileInfoRecord& record);
std::string FileJson(const catalogue::FileInfoRecord& record, const std::string& hostPath);

}  // namespace cli
