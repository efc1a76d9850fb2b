/*
 * Sends fatal errors and repair notes to the installed reporter or, without one, to a built-in
 * reporter that prints to standard error and exits.
 */
#include "store/ErrorReporter.h"

#include <cstdio>
#include <cstdlib>

namespace store {
namespace {

class StandardErrorReporter : public ErrorReporter {
 public:
  void ReportError(std::string_view text) override {
    std::fprintf(stderr, "System Error: %.*s\n", static_cast<int>(text.size()), text.data());
  }
  void EndProgram() override { std::exit(EXIT_FAILURE); }
};

ErrorReporter* installed = nullptr;
bool ending = false;

}  // namespace

void ErrorReporter::ReportRepair(std::string_view text) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

ErrorReporter& Reporter() {
  static StandardErrorReporter standard;
  return installed ? *installed : standard;
}

void SetErrorReporter(ErrorReporter* reporter) {
  installed = reporter;
}

void ReportError(std::string_view text) {
  if (ending) {
    std::fprintf(stderr, "System Error: %.*s\n", static_cast<int>(text.size()), text.data());
    return;
  }
  ErrorReporter& reporter = Reporter();
  reporter.ReportError(text);
  // Set before EndProgram because std::exit runs static destructors, which may report again;
  // cleared afterwards so that a reporter whose EndProgram returns gets the next error in full.
  ending = true;
  reporter.EndProgram();
  ending = false;
}

void ReportRepair(std::string_view text) {
  Reporter().ReportRepair(text);
}

}  // namespace store
