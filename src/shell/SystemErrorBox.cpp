#include "shell/SystemErrorBox.h"

#include <string>

#include "resources/Ids.h"
#include "services/AppState.h"
#include "win/MessageBox.h"

namespace shell {

void SystemErrorBox::ReportError(std::string_view text) {
  // The message is ours to keep: LoadText's buffer is shared.
  const std::string message(text);
  win::MessageBox(nullptr, message.c_str(), services::LoadText(resources::kStrSystemError),
                  win::MB_OK | win::MB_ICONSTOP);
}

void SystemErrorBox::EndProgram() {
  if (exit_ != nullptr) {
    exit_(kFatalExitCode);
    return;
  }
  services::EndAfterFatalError(kFatalExitCode);
}

}  // namespace shell
