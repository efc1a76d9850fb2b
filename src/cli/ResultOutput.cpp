/*
 * Reads the output options and prints a result list in the form they choose. PrintList drives the
 * walk, and for each entry PrintEntry takes the record from the table buffers, builds the text and
 * hands it to Write. Write notes a closed pipe in readerGone_, which stops the walk and silences
 * later writes. Succeeded belongs after the printing, because only its flush brings out errors
 * still waiting in the stdout buffer.
 */
#include "cli/ResultOutput.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "catalogue/TextField.h"
#include "cli/CatalogueText.h"
#include "cli/Complaint.h"
#include "cli/PathText.h"
#include "search/ResultList.h"
#include "search/SearchState.h"
#include "services/AppState.h"
#include "services/DateTime.h"

namespace cli {
namespace {

using catalogue::TextOf;

// pathText: the host path as the line shows it.
std::string LongLine(const catalogue::FileInfoRecord& r, const std::string& pathText) {
  // The date text is copied away before the time text takes the buffer.
  const std::string date = services::FormatDate(r.Date);
  const std::string time = services::FormatTime(r.Time);
  // Only the fixed columns go through this buffer, where snprintf cuts them if need be. Folder and
  // path are appended as strings, so their length is not bounded by it.
  char head[128];
  std::snprintf(head, sizeof head, "%-12s %10" PRId32 "  %-8s %-8s ",
                FromCatalogueText(TextOf(r.FileName)).c_str(), r.Size, date.c_str(), time.c_str());
  return head + FromCatalogueText(TextOf(r.Directory)) + " " + pathText;
}

}  // namespace

OutputOptionsReader::OutputOptionsReader(OptionParser& parser) {
  parser.Flag("-l|--long", long_);
  parser.Flag("--json", json_);
  parser.Flag("-0|--null", null_);
  parser.Flag("-c|--count", count_);
  parser.Value("--limit", limit_);
}

// Runs after the parser has filled the members. The conflict checks come before anything is
// stored, but a bad --limit is found last, when form, end and countOnly are already set; the
// caller should use options only after an empty answer.
std::string OutputOptionsReader::Read(OutputOptions& options) const {
  if (long_ && json_) return "--long and --json exclude each other";
  if (count_ && (long_ || json_)) return "-c prints only the count, not --long or --json lines";
  options.form = json_   ? OutputOptions::Form::kJson
                 : long_ ? OutputOptions::Form::kLong
                         : OutputOptions::Form::kPlain;
  options.end = null_ ? '\0' : '\n';
  options.countOnly = count_;
  if (limit_) {
    // Zero is a valid limit. Without --limit the field stays unset, which PrintList takes as
    // SIZE_MAX.
    const std::optional<long> n = ParseNumber(*limit_, 0, INT32_MAX);
    if (!n) return "--limit needs a whole number, not " + *limit_;
    options.limit = static_cast<size_t>(*n);
  }
  return std::string();
}

std::string HostPathOf(HostPathResolver& paths, const catalogue::FileInfoRecord& record) {
  return paths.HostPath(TextOf(record.Directory), TextOf(record.FileName));
}

std::string FileJson(const catalogue::FileInfoRecord& r, const std::string& hostPath) {
  nlohmann::ordered_json keywords = nlohmann::ordered_json::array();
  for (const auto& keyword : r.Keywords) {
    // Empty keyword slots are skipped wherever they stand, so a gap does not hide the keywords
    // behind it.
    if (keyword[0] != '\0') keywords.push_back(FromCatalogueText(TextOf(keyword)));
  }
  nlohmann::ordered_json object = {{"FileName", FromCatalogueText(TextOf(r.FileName))},
                                   {"Directory", FromCatalogueText(TextOf(r.Directory))},
                                   {"Description", FromCatalogueText(TextOf(r.Description))},
                                   {"Keywords", std::move(keywords)},
                                   {"Size", r.Size},
                                   {"Time", r.Time},
                                   {"Date", r.Date},
                                   {"FileNo", r.FileNo},
                                   {"Path", hostPath}};
  // A name that is not UTF-8 shows U+FFFD in "Path"; its bytes stay whole
  // in "PathHex".
  if (!IsUtf8(hostPath)) object["PathHex"] = HexBytes(hostPath);
  // The indent of -1 keeps the object on one line, and false leaves non-ASCII characters
  // unescaped. The replace handler matters for paths that are not UTF-8: the default one would
  // throw.
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

size_t ResultPrinter::PrintList(int16_t kind) {
  const bool fromMatch = kind == search::kKindKeyword || kind == search::kKindWildcard;
  const size_t most = options_.limit.value_or(SIZE_MAX);
  size_t found = 0;
  search::WalkResultList(kind, [&](int32_t fileNo) {
    ++found;
    if (found <= most && !options_.countOnly) PrintEntry(fromMatch, fileNo);
    // With --limit 5 the fifth entry is printed and then 5 < 5 ends the walk. With --limit 0 the
    // first entry is counted but not printed, and 1 < 1 ends it, so the caller still learns that
    // something was found.
    return found < std::max<size_t>(most, 1) && !readerGone_;
  });
  // The count is cut to the limit as well: --limit 0 prints 0 although found may be 1.
  if (options_.countOnly) Write(std::to_string(std::min(found, most)) + options_.end);
  return found;
}

void ResultPrinter::PrintEntry(bool fromMatch, int32_t fileNo) {
  catalogue::FileInfoTable& files = *services::TheFileInfoTable;
  if (options_.form == OutputOptions::Form::kPlain) {
    const catalogue::MatchTable& match = *services::TheMatchTable;
    const std::string hostPath =
        fromMatch ? paths_.HostPath(TextOf(match.Directory), TextOf(match.FileName))
                  : HostPathOf(paths_, files);
    // A path ending in NUL goes out byte for byte; one ending in a newline must pass LinePath
    // first, or a newline in a name would split the result.
    Write((options_.end == '\0' ? hostPath : LinePath(hostPath)) + options_.end);
    return;
  }
  // A search's walk stands on a MATCH record, which lacks the other fields, so FILEINFO is
  // positioned by file number first. The index is switched back before the result is tested, so a
  // miss also leaves it restored. An entry without a FILEINFO record prints no line.
  if (fromMatch) {
    (void)files.SelectIndexNo(catalogue::FileInfoTable::kFileNoIndex);
    files.FileNo = fileNo;
    const bool found = files.Find() == store::kOk;
    (void)files.SelectIndexNo(catalogue::FileInfoTable::kFileNameIndex);
    if (!found) return;
  }
  const std::string hostPath = HostPathOf(paths_, files);
  if (options_.form == OutputOptions::Form::kLong) {
    Write(LongLine(files, options_.end == '\0' ? hostPath : LinePath(hostPath)) + options_.end);
  } else {
    Write(FileJson(files, hostPath) + options_.end);
  }
}

void ResultPrinter::Write(const std::string& text) {
  if (readerGone_) return;
  // The length is passed explicitly because text may end with NUL. Errors other than a closed pipe
  // are left in the stream's error flag for Succeeded to find.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && errno == EPIPE) {
    readerGone_ = true;
  }
}

bool ResultPrinter::Succeeded() {
  if (std::fflush(stdout) != 0 && errno == EPIPE) readerGone_ = true;
  if (readerGone_) {
    // A closed pipe counts as success; clearing the flag keeps a later check of stdout from taking
    // it for a write error.
    clearerr(stdout);
    return true;
  }
  if (std::ferror(stdout)) {
    Complain(std::string("cannot write the results: ") + std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace cli
