// Where the store's fatal errors go.
//
// A fatal error (a table whose files cannot be opened, a duplicate key met
// while rebuilding, an unknown index name) is shown with ReportError and then
// ends the program through EndProgram. The shell installs a reporter that
// shows a "System Error" message box; tests install one that records the
// text and returns, after which the store answers -1 from the failed
// operation and carries on without touching anything it does not own.
// The installed reporter is not owned here and must outlive its installation.
#pragma once

#include <string>
#include <string_view>

namespace store {

class ErrorReporter {
 public:
  virtual ~ErrorReporter() = default;
  // Shows the message to the user.
  virtual void ReportError(std::string_view text) = 0;
  // Ends the program after a reported fatal error.
  virtual void EndProgram() = 0;
  // Says what the store mended in a file it opened (a torn record cut off,
  // a header set right, an index file rebuilt); the program goes on. The
  // default writes the line to standard error.
  virtual void ReportRepair(std::string_view text);
};

// The installed reporter; the default writes to standard error and exits
// with status 1.
ErrorReporter& Reporter();
// nullptr restores the default.
void SetErrorReporter(ErrorReporter* reporter);

// Reports text as a fatal error and ends the program (through the installed
// reporter, so it may return in tests). A fatal error met while the program
// is already ending on one (tables flushed on the way out, say) is only
// written to standard error.
void ReportError(std::string_view text);
// Says what was mended, through the installed reporter.
void ReportRepair(std::string_view text);

}  // namespace store
