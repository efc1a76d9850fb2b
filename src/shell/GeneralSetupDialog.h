// The General Setup dialog ("GENERAL_SETUP"): the drives to log, the minimum
// keyword length, the default launcher and the keyword characters.
//
// The dialog edits the settings record in the CONTROL table's record buffer
// directly, and keeps nothing of its own: its setup step fills the boxes
// from the buffer, its close check copies them back and refuses a minimum
// keyword length outside 2 to 9. Whoever runs it decides afterwards whether
// the buffer is written back (Update) or reloaded (Find). The CONTROL table
// must be open while the dialog runs.
#pragma once

#include "owl/Dialog.h"

namespace shell {

class GeneralSetupDialog : public owl::TDialog {
 public:
  static constexpr int kDrivesBox = 101;
  static constexpr int kMinKeyLengthBox = 102;
  static constexpr int kLauncherBox = 103;
  static constexpr int kKeywordCharsBox = 104;
  static constexpr int kHelpButton = 998;
  static constexpr unsigned kHelpContext = 36;
  static constexpr int kShortestKeyLength = 2;
  static constexpr int kLongestKeyLength = 9;

  explicit GeneralSetupDialog(owl::TWindowsObject* parent);

  void SetupWindow() override;
  // Copies every box into the buffer, then agrees only to a minimum keyword
  // length from 2 to 9; otherwise tells the user and keeps the dialog open.
  bool CanClose() override;

 protected:
  void CmHelp(owl::TMessage& msg);

  OWL_RESPONSE_TABLE(GeneralSetupDialog, owl::TDialog)
};

}  // namespace shell
