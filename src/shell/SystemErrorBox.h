// The record store's fatal errors as the user sees them: a "System Error"
// message box with a stop icon, after which the program ends.
//
// The program owns one SystemErrorBox for the whole run and installs it with
// store::SetErrorReporter; nothing else is owned. The exit function can be
// replaced so tests stay in their process.
#pragma once

#include <string_view>

#include "store/ErrorReporter.h"

namespace shell {

class SystemErrorBox : public store::ErrorReporter {
 public:
  // The exit code of a program ended by a fatal store error.
  static constexpr int kFatalExitCode = 1;

  using ExitFunction = void (*)(int code);
  explicit SystemErrorBox(ExitFunction exitFunction = nullptr) : exit_(exitFunction) {}

  // A box without owner window: text, caption text 8, stop icon, OK.
  void ReportError(std::string_view text) override;
  // Ends the process with kFatalExitCode, the tables closed first; an exit
  // function given to the constructor is called instead (and may return).
  void EndProgram() override;

 private:
  ExitFunction exit_;
};

}  // namespace shell
