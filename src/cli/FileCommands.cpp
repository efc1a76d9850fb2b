#include "cli/FileCommands.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue/FileInfoRecord.h"
#include "catalogue/TextField.h"
#include "cli/CatalogueSession.h"
#include "cli/CatalogueText.h"
#include "cli/Complaint.h"
#include "cli/ExitStatus.h"
#include "cli/HostPaths.h"
#include "cli/OptionParser.h"
#include "cli/PathText.h"
#include "cli/ResultOutput.h"
#include "dos/WinExec.h"
#include "search/FileMaintenanceDialog.h"
#include "search/LaunchFile.h"
#include "services/AppState.h"
#include "services/DateTime.h"

namespace cli {
namespace {

using catalogue::FileInfoRecord;
using catalogue::TextOf;

constexpr size_t kDescriptionLength = sizeof FileInfoRecord::Description - 1;
constexpr size_t kKeywordLength = sizeof FileInfoRecord::Keywords[0] - 1;

// Loads the file's record into the FILEINFO buffer by its "File Name" key;
// false, after a line on standard error, when the catalogue lacks it.
bool FindFile(const CatalogueName& name) {
  catalogue::FileInfoTable& files = *services::TheFileInfoTable;
  (void)files.SelectIndexNo(catalogue::FileInfoTable::kFileNameIndex);
  files.Clear();
  const bool fits = catalogue::SetText(files.FileName, name.fileName) &&
                    catalogue::SetText(files.Directory, name.directory);
  if (fits && files.Find() == store::kOk) return true;
  std::string dosPath = name.directory;
  if (dosPath.back() != '\\') dosPath += '\\';
  Complain(FromCatalogueText(dosPath + name.fileName) + " is not in the catalogue");
  return false;
}

// The catalogue opened on the one file path names, its record in the
// FILEINFO buffer. session is null when the path names no file, the
// catalogue cannot be opened or lacks the file; status then says which,
// after a line on standard error. The caller owns the session.
struct OpenedEntry {
  std::unique_ptr<CatalogueSession> session;
  CatalogueName name;
  int status = kExitOk;
};

OpenedEntry OpenEntry(const std::string& path, const Context& context) {
  OpenedEntry entry;
  std::string why;
  const std::optional<CatalogueName> file = LocateFile(path, context.startDir, why);
  if (!file) {
    entry.status = Complain(why);
    return entry;
  }
  entry.name = *file;
  auto session = CatalogueSession::Open(context, CatalogueSession::Missing::kRefuse);
  if (!session) {
    entry.status = kExitError;
    return entry;
  }
  if (!FindFile(*file)) {
    entry.status = kExitNothing;
    return entry;
  }
  entry.session = std::move(session);
  return entry;
}

void PrintEntry(const FileInfoRecord& r, bool json) {
  HostPathResolver paths;
  const std::string hostPath = HostPathOf(paths, r);
  if (json) {
    std::printf("%s\n", FileJson(r, hostPath).c_str());
    return;
  }
  // The date text is copied away before the time text takes the buffer.
  const std::string date = services::FormatDate(r.Date);
  const std::string time = services::FormatTime(r.Time);
  std::string keywords;
  for (const auto& keyword : r.Keywords) {
    if (keyword[0] == '\0') continue;
    if (!keywords.empty()) keywords += ' ';
    keywords += FromCatalogueText(TextOf(keyword));
  }
  std::printf("File Name: %s\nDirectory: %s\nSize: %ld\nDate/Time: %s %s\n",
              FromCatalogueText(TextOf(r.FileName)).c_str(),
              FromCatalogueText(TextOf(r.Directory)).c_str(), static_cast<long>(r.Size),
              date.c_str(), time.c_str());
  std::printf("Description: %s\nKeywords: %s\nPath: %s\n",
              FromCatalogueText(TextOf(r.Description)).c_str(), keywords.c_str(),
              LinePath(hostPath).c_str());
}

}  // namespace

int FileCommands::Run(const std::string& name, std::span<const std::string> args) {
  bool json = false;
  std::optional<std::string> description;
  std::vector<std::string> keywords;
  OptionParser parser;
  if (name == "show") parser.Flag("--json", json);
  if (name == "edit") {
    parser.Value("--description", description);
    parser.List("--keyword", keywords);
  }
  std::vector<std::string> words;
  if (std::string error = parser.Parse(args, words); !error.empty()) return BadUsage(name, error);
  if (words.empty()) return BadUsage(name, "which file? give its PATH");
  if (words.size() > 1) return BadUsage(name, "unexpected argument " + words[1]);
  if (name == "show") return Show(words, json);
  if (name == "edit") return Edit(words, description, keywords);
  return Open(words);
}

int FileCommands::Show(std::span<const std::string> words, bool json) {
  const OpenedEntry entry = OpenEntry(words[0], context_);
  if (!entry.session) return entry.status;
  PrintEntry(*services::TheFileInfoTable, json);
  return kExitOk;
}

int FileCommands::Edit(std::span<const std::string> words,
                       const std::optional<std::string>& description,
                       const std::vector<std::string>& keywords) {
  if (!description && keywords.empty()) {
    return BadUsage("edit", "nothing to change: give --description or --keyword");
  }
  if (keywords.size() > static_cast<size_t>(FileInfoRecord::kKeywordCount)) {
    return BadUsage("edit", "a file has at most 6 keywords of its own");
  }
  std::optional<std::string> storedDescription;
  if (description) {
    // The description box keeps the case typed.
    storedDescription = ToCatalogueText(*description, false);
    if (!storedDescription) return BadUsage("edit", RefusedText("--description"));
    if (storedDescription->size() > kDescriptionLength) {
      return BadUsage("edit", "--description takes at most 40 characters");
    }
  }
  std::vector<std::string> storedKeywords;
  for (const std::string& keyword : keywords) {
    // The keyword boxes show capitals.
    std::optional<std::string> stored = ToCatalogueText(keyword, true);
    if (!stored) return BadUsage("edit", RefusedText("--keyword"));
    if (stored->size() > kKeywordLength) {
      return BadUsage("edit", "--keyword takes at most 10 characters: " + keyword);
    }
    storedKeywords.push_back(std::move(*stored));
  }

  const OpenedEntry entry = OpenEntry(words[0], context_);
  if (!entry.session) return entry.status;

  catalogue::FileInfoTable& files = *services::TheFileInfoTable;
  char fileName[sizeof files.FileName];
  char directory[sizeof files.Directory];
  std::memcpy(fileName, files.FileName, sizeof fileName);
  std::memcpy(directory, files.Directory, sizeof directory);
  // What the dialog's boxes would hold: the description and keywords as they
  // are, unless the command line gives new ones.
  const std::string shownDescription(TextOf(files.Description));
  if (storedKeywords.empty()) {
    for (const auto& keyword : files.Keywords) storedKeywords.emplace_back(TextOf(keyword));
  }
  if (!search::SaveFileEntry(fileName, directory, storedDescription.value_or(shownDescription),
                             storedKeywords)) {
    return Complain("the entry could not be saved");
  }
  return kExitOk;
}

int FileCommands::Open(std::span<const std::string> words) {
  const OpenedEntry entry = OpenEntry(words[0], context_);
  if (!entry.session) return entry.status;
  // The launched program has the terminal until it ends; then ferrow ends.
  dos::SetTerminalHook({[] {}, [] {}});
  const bool started = search::LaunchFile();
  dos::SetTerminalHook({});
  if (!started) {
    return Complain("no program could be started for " + FromCatalogueText(entry.name.fileName) +
                    " (see [Extensions] and the default launcher)");
  }
  return kExitOk;
}

}  // namespace cli
