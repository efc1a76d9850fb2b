/*
 * Runs the catalogue's maintenance jobs: purge, index check, rebuild and deletion of all data. Run
 * checks the whole command line first, then opens the session and keeps it open while the chosen
 * helper works. Purge and Check hold an InterruptGuard and pass a view whose Pump turns a noted
 * signal into a cancel request, and Ended turns that signal into the exit status. Rebuild and
 * DeleteAll set up no guard, so a signal has its usual effect on them.
 */
#include "cli/MaintenanceCommands.h"

#include <cinttypes>
#include <cstdio>
#include <map>
#include <vector>

#include "cli/CatalogueSession.h"
#include "cli/Complaint.h"
#include "cli/ExitStatus.h"
#include "cli/Interrupt.h"
#include "cli/OptionParser.h"
#include "cli/ProgressLine.h"
#include "dos/ShortNames.h"
#include "maintenance/CatalogueRenewal.h"
#include "maintenance/Purge.h"
#include "maintenance/RunIndexCheck.h"

namespace cli {
namespace {

// The order must match boxes in Run and chosen in Rebuild, which are indexed in step with this
// table.
constexpr const char* kRebuildTables[] = {"FILEINFO", "XREF", "KEYWORD"};

// The purge's progress dialog: its three fields on the progress line, and
// Ctrl+C as its Cancel button.
class PurgeProgress : public maintenance::PurgeView {
 public:
  void ShowField(int id, const char* text) override {
    // Stored even when the line is not due, so the next drawing has the latest text of each field.
    // A field not reported yet reads as empty.
    fields_[id] = text;
    if (line_.Due()) {
      line_.Show(fields_[maintenance::kPurgeFieldStatus] + " checked " +
                 fields_[maintenance::kPurgeFieldChecked] + ", erased " +
                 fields_[maintenance::kPurgeFieldErased]);
    }
  }
  void Pump() override {
    if (InterruptGuard::Requested()) maintenance::PurgeCancelled = 1;
  }
  void Close() override { line_.Clear(); }

 private:
  std::map<int, std::string> fields_;
  ProgressLine line_;
};

// The check's dialog: the last text of each field, shown on the progress
// line while the check runs and printed with the dialog's labels at the end.
class CheckProgress : public maintenance::IndexCheckView {
 public:
  void ShowField(int id, const char* text) override {
    fields_[id] = text;
    if (line_.Due()) line_.Show(fields_[maintenance::kCheckFieldStatus]);
  }
  void Pump() override {
    if (InterruptGuard::Requested()) Cancelled = 1;
  }
  void ShowFinished() override { line_.Clear(); }

  // Meant for after RunIndexCheck has returned, when fields_ holds the final texts; a field that
  // was not reported prints as empty.
  void Print() {
    std::printf("FILEINFO File: %s\nXREF File: %s\nKEYWORD File: %s\n%s\n",
                fields_[maintenance::kCheckFieldFileInfo].c_str(),
                fields_[maintenance::kCheckFieldXref].c_str(),
                fields_[maintenance::kCheckFieldKeyword].c_str(),
                fields_[maintenance::kCheckFieldStatus].c_str());
  }

 private:
  std::map<int, std::string> fields_;
  ProgressLine line_;
};

// A signal outranks the job's own result: a check stopped by Ctrl+C ends with 128 + 2 = 130 even
// if it had already found a bad index.
int Ended(int status) {
  return InterruptGuard::Requested() ? InterruptGuard::ExitStatus() : status;
}

int Purge() {
  InterruptGuard interrupt;
  PurgeProgress progress;
  (void)maintenance::RunPurge(progress);
  // What the "Purge Complete!" dialog shows, cancelled or not.
  const maintenance::PurgeCounterSet& erased = maintenance::PurgeCounters;
  std::printf("Files Erased: %" PRId32 "\nXREFs Erased: %" PRId32 "\nKeywords Erased: %" PRId32
              "\n",
              erased.FilesErased, erased.XrefsErased, erased.KeywordsErased);
  return Ended(kExitOk);
}

int Check() {
  InterruptGuard interrupt;
  CheckProgress progress;
  const maintenance::IndexCheckOutcome outcome = maintenance::RunIndexCheck(progress);
  progress.Print();
  bool sound = true;
  for (const auto& table : outcome.tables) {
    // A table that was not walked says nothing about its index and does not count against the
    // result. One walked table with a bad index is enough for kExitNothing.
    if (table.walked && !table.indexOk) sound = false;
  }
  return Ended(sound ? kExitOk : kExitNothing);
}

int Rebuild(const maintenance::RebuildChoice& choice) {
  if (maintenance::RebuildIndexFiles(choice) != store::kOk) {
    return Complain("the tables could not be opened again after the rebuild");
  }
  const bool chosen[] = {choice.FileInfo, choice.Xref, choice.Keyword};
  for (int i = 0; i < 3; ++i) {
    if (chosen[i]) std::printf("Rebuilt %s.DTX\n", kRebuildTables[i]);
  }
  return kExitOk;
}

int DeleteAll() {
  if (maintenance::DeleteAllCatalogueData() != store::kOk) {
    return Complain("the emptied tables could not be made again");
  }
  return kExitOk;
}

}  // namespace

int MaintenanceCommands::Run(const std::string& name, std::span<const std::string> args) {
  bool yes = false;
  OptionParser parser;
  if (name == "delete-all") parser.Flag("--yes", yes);
  std::vector<std::string> words;
  if (std::string error = parser.Parse(args, words); !error.empty()) return BadUsage(name, error);

  // Without any words, rebuild goes ahead with the default values of RebuildChoice.
  maintenance::RebuildChoice choice;
  if (name == "rebuild" && !words.empty()) {
    bool* boxes[] = {&choice.FileInfo, &choice.Xref, &choice.Keyword};
    // Naming a table replaces the defaults, so the boxes are cleared first. "rebuild xref" becomes
    // XREF, matches index 1 and ticks Xref alone; naming a table twice changes nothing more.
    for (bool* box : boxes) *box = false;
    for (const std::string& word : words) {
      const std::string table = dos::UpperAscii(word);
      bool known = false;
      for (int i = 0; i < 3; ++i) {
        if (table == kRebuildTables[i]) *boxes[i] = known = true;
      }
      // Refused before the catalogue is opened, so one wrong word after valid ones means that
      // nothing is rebuilt.
      if (!known) return BadUsage(name, word + " is not one of FILEINFO, XREF, KEYWORD");
    }
  } else if (!words.empty()) {
    return BadUsage(name, "unexpected argument " + words.front());
  }
  // The question the program asks first, answered on the command line.
  if (name == "delete-all" && !yes) return BadUsage(name, "answer Are You Sure? with --yes");

  // A missing catalogue is refused here rather than created, unlike in the log command. The
  // session is a local of Run, so it outlives the helper called below.
  auto session = CatalogueSession::Open(context_, CatalogueSession::Missing::kRefuse);
  if (!session) return kExitError;
  if (name == "purge") return Purge();
  if (name == "check") return Check();
  if (name == "rebuild") return Rebuild(choice);
  // Every name not matched above ends here, so a new command needs its own branch before this
  // line.
  return DeleteAll();
}

}  // namespace cli
