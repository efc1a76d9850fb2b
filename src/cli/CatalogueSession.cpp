#include "cli/CatalogueSession.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalogue/ControlTable.h"
#include "cli/Complaint.h"
#include "cli/ExitStatus.h"
#include "cli/ProgressLine.h"
#include "resources/Resources.h"
#include "shell/StartUp.h"
#include "store/ErrorReporter.h"
#include "store/RebuildProgress.h"

namespace cli {
namespace {

// A fatal error of the store ends the subcommand: whatever was printed so
// far stays, the line says what went wrong, and the status is 2.
class LineReporter : public store::ErrorReporter {
 public:
  void ReportError(std::string_view text) override {
    progress_.Clear();
    Complain(text);
  }
  void EndProgram() override {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(kExitError);
  }
  ProgressLine progress_;
};

// An index rebuild shows its count on the progress line and nothing
// otherwise: the rebuild is part of opening, not a result.
class RebuildLine : public store::RebuildProgress {
 public:
  void Open(std::string_view indexFileTitle, std::string_view indexName) override {
    label_ = "Rebuilding " + std::string(indexFileTitle) + " " + std::string(indexName) + ": ";
  }
  void Show(int32_t recordsProcessed) override {
    if (line_.Due()) line_.Show(label_ + std::to_string(recordsProcessed) + " records");
  }
  void Close() override { line_.Clear(); }

 private:
  ProgressLine line_;
  std::string label_;
};

LineReporter* reporter = nullptr;
RebuildLine* rebuildLine = nullptr;

bool CatalogueExists() {
  return access(catalogue::ControlTable::kDataFileName, F_OK) == 0;
}

std::string FolderName(const Context& context) {
  return context.folder.empty() ? std::string("this folder") : context.folder;
}

}  // namespace

bool EnterFolder(const Context& context) {
  if (context.folder.empty()) return true;
  if (chdir(context.folder.c_str()) != 0) {
    Complain("cannot enter folder " + context.folder + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

std::unique_ptr<CatalogueSession> CatalogueSession::Open(const Context& context, Missing missing) {
  if (!EnterFolder(context)) return nullptr;
  if (missing == Missing::kRefuse && !CatalogueExists()) {
    Complain("no catalogue in " + FolderName(context) +
             " (CONTROL.DTA is missing; ferrow log or ferrow settings makes one)");
    return nullptr;
  }
  if (access(".", R_OK | W_OK | X_OK) != 0) {
    Complain("cannot use folder " + FolderName(context) + ": " + std::strerror(errno));
    return nullptr;
  }

  static LineReporter lineReporter;
  static RebuildLine line;
  reporter = &lineReporter;
  rebuildLine = &line;
  store::SetErrorReporter(reporter);
  store::SetRebuildProgress(rebuildLine);
  // The string table (status texts, titles) is all the command line needs
  // of the resources; it works without a window system.
  resources::RegisterResources();
  shell::StartCatalogue();
  return std::unique_ptr<CatalogueSession>(new CatalogueSession());
}

CatalogueSession::~CatalogueSession() {
  shell::ShutDownCatalogue();
  store::SetRebuildProgress(nullptr);
  store::SetErrorReporter(nullptr);
}

}  // namespace cli
