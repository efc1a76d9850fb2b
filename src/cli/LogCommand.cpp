/*
 * Scans the drives into an opened catalogue and prints the resulting counters. Run settles the
 * arguments before it opens the session, then gives ScanDrives a walk and a ScanProgress that
 * refers to the same walk. As the scan calls back, the view reads the walk's level, entry and path
 * for the progress line, and sets its Done flag once a signal has been noted.
 */
#include "cli/LogCommand.h"

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <vector>

#include "cli/CatalogueSession.h"
#include "cli/Complaint.h"
#include "cli/ExitStatus.h"
#include "cli/Interrupt.h"
#include "cli/OptionParser.h"
#include "cli/ProgressLine.h"
#include "dos/CharSet.h"
#include "logging/DiskScan.h"
#include "logging/ScanCounters.h"
#include "services/AppState.h"

namespace cli {
namespace {

constexpr int kStatusCompleted = 13;  // "Completed Scan"

// The scan's view: counts what the dialog would show, turns an interrupt
// into the walk's Done (the Cancel button's effect), and keeps the
// progress line going.
class ScanProgress : public logging::ScanView {
 public:
  explicit ScanProgress(logging::ScanWalk& walk) : walk_(walk) {}

  void ShowField(int id, const char* /*text*/) override {
    if (InterruptGuard::Requested()) walk_.Done = 1;
    // A negative Level means there is no current search, so Searches must not be indexed with it.
    if (id == logging::kFieldFilesChecked && walk_.Level >= 0) {
      // The entry in hand is the file just counted.
      bytes_ += static_cast<uint64_t>(walk_.Searches[walk_.Level].entry().size);
    }
    if (line_.Due()) line_.Show(Text());
  }
  void ShowCompleted() override { line_.Clear(); }
  // Asked inside a long file: Ctrl+C leaves it there, for the next Log.
  bool Cancelled() const override {
    if (InterruptGuard::Requested()) walk_.Done = 1;
    return walk_.Done != 0;
  }

 private:
  std::string Text() const {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const long files = static_cast<long>(logging::Counters.FilesChecked);
    char head[96];
    std::snprintf(head, sizeof head, "%ld files, %.1f MB, %.0f files/s, ", files,
                  static_cast<double>(bytes_) / 1e6, seconds > 0 ? files / seconds : 0.0);
    std::string text = head;
    if (walk_.Level >= 0) dos::AnsiToUtf8(walk_.Paths[walk_.Level], &text);
    return text;
  }

  logging::ScanWalk& walk_;
  ProgressLine line_;
  uint64_t bytes_ = 0;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

int LogCommand::Run(std::span<const std::string> args) {
  std::vector<std::string> words;
  OptionParser parser;
  if (std::string error = parser.Parse(args, words); !error.empty()) return BadUsage("log", error);
  if (!words.empty()) return BadUsage("log", "unexpected argument " + words.front());

  auto session = CatalogueSession::Open(context_, CatalogueSession::Missing::kCreate);
  if (!session) return kExitError;

  // Set up after the session is open, so a signal during the opening still has its usual effect.
  InterruptGuard interrupt;
  auto walk = std::make_unique<logging::ScanWalk>();
  ScanProgress progress(*walk);
  logging::ScanDrives(*walk, progress);

  const logging::ScanCounters& counters = logging::Counters;
  std::printf("Files Checked: %" PRId32 "\nFiles Added: %" PRId32 "\nXREFs Added: %" PRId32
              "\nKeywords Added: %" PRId32 "\n%s\n",
              counters.FilesChecked, counters.FilesAdded, counters.XrefsAdded,
              counters.KeywordsAdded, services::LoadText(kStatusCompleted));
  // Closed by hand while the guard still lives: left to scope exit, the session would be destroyed
  // after the guard had restored the old handlers. A signal noted during the closing also counts
  // in the status below.
  session.reset();
  return InterruptGuard::Requested() ? InterruptGuard::ExitStatus() : kExitOk;
}

}  // namespace cli
