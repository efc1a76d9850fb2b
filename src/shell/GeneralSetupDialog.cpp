#include "shell/GeneralSetupDialog.h"

#include <cstdint>
#include <cstring>

#include "services/AppState.h"
#include "win/Help.h"
#include "win/MessageBox.h"

namespace shell {

using namespace win;

namespace {

constexpr int kOutOfRangeText = 9;   // "Minimum Keyword Length Out Of Range"
constexpr int kInputErrorText = 10;  // "Input Error"

}  // namespace

const owl::TResponseTable<GeneralSetupDialog> GeneralSetupDialog::Responses = {
    {owl::kOnCommand, kHelpButton, &GeneralSetupDialog::CmHelp},
};

GeneralSetupDialog::GeneralSetupDialog(owl::TWindowsObject* parent)
    : TDialog(parent, "GENERAL_SETUP") {}

void GeneralSetupDialog::SetupWindow() {
  TDialog::SetupWindow();
  const catalogue::ControlTable& settings = *services::TheControlTable;
  SetDlgItemText(HWindow, kDrivesBox, settings.Drives);
  // Shown unsigned, as it is read back.
  SetDlgItemInt(HWindow, kMinKeyLengthBox, static_cast<uint16_t>(settings.MinKeyLength), FALSE);
  SetDlgItemText(HWindow, kLauncherBox, settings.Launcher);
  SetDlgItemText(HWindow, kKeywordCharsBox, settings.KeywordChars);
}

bool GeneralSetupDialog::CanClose() {
  catalogue::ControlTable& settings = *services::TheControlTable;
  GetDlgItemText(HWindow, kDrivesBox, settings.Drives, sizeof settings.Drives);
  // Text that is no number reads as 0, which the range check refuses.
  BOOL translated = FALSE;
  settings.MinKeyLength =
      static_cast<int16_t>(GetDlgItemInt(HWindow, kMinKeyLengthBox, &translated, FALSE));
  GetDlgItemText(HWindow, kLauncherBox, settings.Launcher, sizeof settings.Launcher);
  GetDlgItemText(HWindow, kKeywordCharsBox, settings.KeywordChars, sizeof settings.KeywordChars);
  if (settings.MinKeyLength >= kShortestKeyLength && settings.MinKeyLength <= kLongestKeyLength) {
    return true;
  }
  // Both texts come from the one LoadText buffer: keep the message before
  // the caption replaces it.
  char message[100];
  std::strncpy(message, services::LoadText(kOutOfRangeText), sizeof message - 1);
  message[sizeof message - 1] = '\0';
  MessageBox(HWindow, message, services::LoadText(kInputErrorText), MB_OK);
  return false;
}

void GeneralSetupDialog::CmHelp(owl::TMessage&) {
  WinHelp(HWindow, "FERROW.HLP", HELP_CONTEXT, kHelpContext);
}

}  // namespace shell
