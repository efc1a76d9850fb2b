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
// The printer looks each file up in FILEINFO by its number and leaves the
// table's "File Name" index current afterwards. It writes to standard
// output; a reader that goes away (a closed pipe) ends the printing quietly.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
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

  // Prints the files and answers how many there were before the limit.
  size_t Print(std::span<const int32_t> fileNos);

  // One file's line from a loaded record.
  void PrintFile(const catalogue::FileInfoRecord& record);

  // False after a write error other than a closed pipe (said on stderr).
  bool Succeeded();

 private:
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
