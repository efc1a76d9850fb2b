/*
 * Shows the catalogue's settings, after storing whichever of them the options change. Run parses
 * the options into optional strings, and CheckBox, CheckList and ParseNumber turn them into a
 * Changes object before the catalogue is opened, so a bad argument never touches it. The settings
 * record is then looked up, only the given fields are overwritten in the table's buffer, and
 * Update writes it. PrintSettings reads that same buffer, so a run with changes ends by showing
 * them.
 */
#include "cli/SettingsCommand.h"

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "catalogue/ControlTable.h"
#include "catalogue/TextField.h"
#include "cli/CatalogueSession.h"
#include "cli/CatalogueText.h"
#include "cli/Complaint.h"
#include "cli/ExitStatus.h"
#include "cli/OptionParser.h"
#include "resources/Resources.h"
#include "services/AppState.h"
#include "shell/FileSpecsDialog.h"
#include "shell/GeneralSetupDialog.h"

namespace cli {
namespace {

constexpr int kOutOfRangeText = 9;  // "Minimum Keyword Length Out Of Range"
constexpr const char* kName = "settings";

using SpecList = char[catalogue::SettingsRecord::kSpecCount][4];

// The checked changes, in the catalogue's code page; unset ones stay.
struct Changes {
  std::optional<std::string> drives;
  std::optional<int16_t> minKeyLength;
  std::optional<std::string> launcher;
  std::optional<std::string> keywordChars;
  std::optional<std::vector<std::string>> autoScan;
  std::optional<std::vector<std::string>> noScan;

  // Tests whether an option was given, not what it holds: "--auto ," yields an empty list and
  // still counts as a change.
  bool Any() const {
    return drives || minKeyLength || launcher || keywordChars || autoScan || noScan;
  }
};

// An upper-case box: at most `most` characters are stored.
std::string CheckBox(const std::optional<std::string>& given, const char* option, size_t most,
                     std::optional<std::string>& target) {
  // An option that was not given leaves target unset, which later means that the stored value
  // stays.
  if (!given) return std::string();
  std::optional<std::string> text = ToCatalogueText(*given, true);
  if (!text) return RefusedText(option);
  // The length is measured after the conversion, because the converted text is what fills the
  // field. Text that is too long is refused here, not cut.
  if (text->size() > most) {
    return std::string(option) + " takes at most " + std::to_string(most) + " characters";
  }
  target = std::move(*text);
  return std::string();
}

// "TXT,DOC,." as the boxes of a File Specifications dialog.
std::string CheckList(const std::optional<std::string>& given, const char* option,
                      std::optional<std::vector<std::string>>& target) {
  if (!given) return std::string();
  std::optional<std::string> text = ToCatalogueText(*given, true);
  if (!text) return RefusedText(option);
  std::vector<std::string> entries;
  size_t start = 0;
  // "TXT,DOC,." has 9 characters: the entries start at 0, 4 and 8, and the last one, with no comma
  // behind it, ends at 9. start then becomes 10 and the loop ends. A trailing comma only adds an
  // empty entry, which is dropped below.
  while (start <= text->size() && !text->empty()) {
    size_t comma = text->find(',', start);
    if (comma == std::string::npos) comma = text->size();
    std::string entry = text->substr(start, comma - start);
    // Blanks around an entry belong to the list's spelling, not to it.
    entry.erase(0, entry.find_first_not_of(' '));
    // An entry of blanks only is already empty here; npos + 1 wraps to 0, and erasing from 0 does
    // nothing.
    entry.erase(entry.find_last_not_of(' ') + 1);
    if (!entry.empty()) {
      // A slot of the list has 4 bytes, so 3 characters and the NUL fill it.
      if (entry.size() > 3) {
        return std::string(option) + ": " + FromCatalogueText(entry) +
               " is longer than the 3 characters an extension has (give it without the dot)";
      }
      entries.push_back(std::move(entry));
    }
    start = comma + 1;
  }
  // Checked after the loop, so empty entries between commas do not count towards the limit.
  if (entries.size() > static_cast<size_t>(catalogue::SettingsRecord::kSpecCount)) {
    return std::string(option) + " takes at most 36 extensions";
  }
  target = std::move(entries);
  return std::string();
}

// REQUIRES: text is shorter than N. CheckBox ensures this, as Run passes it the field's size less
// one, which leaves room for the NUL.
template <size_t N>
void StoreBox(char (&field)[N], const std::string& text) {
  // As the dialog's box read does: the text and its NUL, the bytes behind
  // them as they were.
  std::memcpy(field, text.c_str(), text.size() + 1);
}

// The first empty slot ends the list, so an extension stored behind a gap would not be shown. The
// entries come back as converted text, ready for JSON or for JoinEntries.
std::vector<std::string> ListEntries(const SpecList& list) {
  std::vector<std::string> entries;
  for (const auto& entry : list) {
    if (entry[0] == '\0') break;
    entries.push_back(FromCatalogueText(catalogue::TextOf(entry)));
  }
  return entries;
}

std::string JoinEntries(const std::vector<std::string>& entries) {
  std::string text;
  // The comma is left out only while text is still empty: TXT and DOC give "TXT,DOC", a spelling
  // that --auto and --noscan accept.
  for (const std::string& entry : entries) text += (text.empty() ? "" : ",") + entry;
  return text;
}

void PrintSettings(const catalogue::ControlTable& s, bool json) {
  using catalogue::TextOf;
  if (json) {
    // Only this form carries the two next-number counters; the plain lines below leave them out.
    const nlohmann::ordered_json object = {
        {"Drives", FromCatalogueText(TextOf(s.Drives))},
        {"MinKeyLength", s.MinKeyLength},
        {"Launcher", FromCatalogueText(TextOf(s.Launcher))},
        {"KeywordChars", FromCatalogueText(TextOf(s.KeywordChars))},
        {"AutoScanSpecs", ListEntries(s.AutoScanSpecs)},
        {"NoScanSpecs", ListEntries(s.NoScanSpecs)},
        {"NextFileNo", s.NextFileNo},
        {"NextKeyNo", s.NextKeyNo}};
    std::printf("%s\n", object.dump().c_str());
    return;
  }
  std::printf("Disk Drive(s) To Log: %s\n", FromCatalogueText(TextOf(s.Drives)).c_str());
  // The value is narrowed to 16 unsigned bits before it is widened, so a stored -1 would print as
  // 65535 and not as 4294967295.
  std::printf("Min Key Length: %u\n", static_cast<unsigned>(static_cast<uint16_t>(s.MinKeyLength)));
  std::printf("Default Launcher: %s\n", FromCatalogueText(TextOf(s.Launcher)).c_str());
  std::printf("Keyword Contents: %s\n", FromCatalogueText(TextOf(s.KeywordChars)).c_str());
  std::printf("Auto Scan Files: %s\n", JoinEntries(ListEntries(s.AutoScanSpecs)).c_str());
  std::printf("No Scan Files: %s\n", JoinEntries(ListEntries(s.NoScanSpecs)).c_str());
}

}  // namespace

int SettingsCommand::Run(std::span<const std::string> args) {
  std::optional<std::string> drives, minLength, launcher, keywordChars, autoScan, noScan;
  bool json = false;
  OptionParser parser;
  parser.Value("--drives", drives);
  parser.Value("--min-length", minLength);
  parser.Value("--launcher", launcher);
  parser.Value("--keyword-chars", keywordChars);
  parser.Value("--auto", autoScan);
  parser.Value("--noscan", noScan);
  parser.Flag("--json", json);
  std::vector<std::string> words;
  if (std::string error = parser.Parse(args, words); !error.empty()) {
    return BadUsage(kName, error);
  }
  if (!words.empty()) return BadUsage(kName, "unexpected argument " + words.front());

  Changes changes;
  // The braced list runs all five checks, in this order, before the loop sees the first result. If
  // several options are wrong, the earliest in the list is reported. Changes filled by the others
  // are dropped with the local object.
  for (std::string error :
       {CheckBox(drives, "--drives", sizeof catalogue::SettingsRecord::Drives - 1, changes.drives),
        CheckBox(launcher, "--launcher", sizeof catalogue::SettingsRecord::Launcher - 1,
                 changes.launcher),
        CheckBox(keywordChars, "--keyword-chars",
                 sizeof catalogue::SettingsRecord::KeywordChars - 1, changes.keywordChars),
        CheckList(autoScan, "--auto", changes.autoScan),
        CheckList(noScan, "--noscan", changes.noScan)}) {
    if (!error.empty()) return BadUsage(kName, error);
  }
  if (minLength) {
    // The limits come from the setup dialog's own constants, so the shell and the dialog accept
    // the same lengths; they also keep the cast to int16_t below from losing anything.
    const std::optional<long> n =
        ParseNumber(*minLength, shell::GeneralSetupDialog::kShortestKeyLength,
                    shell::GeneralSetupDialog::kLongestKeyLength);
    if (!n) {
      // What the dialog's message box says.
      resources::RegisterResources();
      return Complain(std::string(services::LoadText(kOutOfRangeText)) + ": --min-length " +
                      *minLength + " (2 to 9)");
    }
    changes.minKeyLength = static_cast<int16_t>(*n);
  }

  // Only a run that changes something asks for a missing catalogue to be created; merely showing
  // the settings must not make one.
  auto session =
      CatalogueSession::Open(context_, changes.Any() ? CatalogueSession::Missing::kCreate
                                                     : CatalogueSession::Missing::kRefuse);
  if (!session) return kExitError;
  catalogue::ControlTable& settings = *services::TheControlTable;
  // Starts from the stored record, as the setup commands do.
  settings.Key = 0;
  (void)settings.Find();
  if (changes.Any()) {
    // Each field is replaced only if its option was given. The others keep what the buffer holds,
    // and Update then writes the record as a whole.
    if (changes.drives) StoreBox(settings.Drives, *changes.drives);
    if (changes.minKeyLength) settings.MinKeyLength = *changes.minKeyLength;
    if (changes.launcher) StoreBox(settings.Launcher, *changes.launcher);
    if (changes.keywordChars) StoreBox(settings.KeywordChars, *changes.keywordChars);
    if (changes.autoScan) shell::PackFileSpecs(settings.AutoScanSpecs, *changes.autoScan);
    if (changes.noScan) shell::PackFileSpecs(settings.NoScanSpecs, *changes.noScan);
    // A failed write returns before PrintSettings, so values that were not stored are never
    // printed as the current settings.
    if (settings.Update() != store::kOk) {
      return Complain("the settings could not be written to CONTROL.DTA");
    }
  }
  PrintSettings(settings, json);
  return kExitOk;
}

}  // namespace cli
