// The main window: an MDI frame with the toolbar across its top and, below
// it, the MDI client (a BackgroundClient) in which result windows open. It
// owns the menu "MAIN", turns every command into its operation, and keeps
// the program's own commands from starting while a long operation pumps
// messages.
//
// The frame owns its client, its toolbar and its MDI children (all made
// through the application with the frame as parent). ToolBarWindow points
// into those children and is null until setup has made the toolbar.
//
// Command rules: the handlers of the program's own commands (kCmGeneralSetup
// to kCmFilesWithoutKeywords) return at once while BusyFlag is 1 (nothing is
// done or remembered); kCmLogDisks, kCmPurgeOldData, kCmCheckIndexes,
// kCmRebuildIndexes, and kCmDeleteAllData after its question is answered
// Yes, close all result windows before they start.
// Help, About, Exit and the Window menu are never held back.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "owl/MDIFrame.h"
#include "shell/ToolBar.h"

namespace shell {

class MainFrame : public owl::TMDIFrame {
 public:
  static constexpr const char* kClassName = "OSGRAVEFERROW";
  static constexpr const char* kIconName = "MINIMIZE";
  // The toolbar's height; the MDI client starts this far below the top.
  static constexpr int16_t kToolBarHeight = 29;
  // The popup of the menu bar that lists the open result windows ("&Window").
  static constexpr int kWindowMenuPos = 4;

  MainFrame(std::string_view title, const char* menuName);

  // The kind (0 to 5) of the next result window.
  int16_t ResultKind = 0;
  TToolBar* ToolBarWindow = nullptr;

  const char* GetClassName() override { return kClassName; }
  void GetWindowClass(win::WNDCLASS& wc) override;
  void SetupWindow() override;
  std::unique_ptr<owl::TMDIClient> InitClientWindow() override;
  // The object of the next result window (made by CreateChild).
  std::unique_ptr<owl::TWindowsObject> InitChild() override;

  // Closes every result window unless one refuses (then none is closed).
  // Callers carry on either way.
  void CloseResultWindows() { (void)CloseChildren(); }

 protected:
  void WMSize(owl::TMessage& msg);

  void CmGeneralSetup(owl::TMessage& msg);
  void CmAutoScanSpecs(owl::TMessage& msg);
  void CmNoScanSpecs(owl::TMessage& msg);
  void CmLogDisks(owl::TMessage& msg);
  void CmKeywordSearch(owl::TMessage& msg);
  void CmPurgeOldData(owl::TMessage& msg);
  void CmCheckIndexes(owl::TMessage& msg);
  void CmRebuildIndexes(owl::TMessage& msg);
  void CmDeleteAllData(owl::TMessage& msg);
  void CmWildcardSearch(owl::TMessage& msg);
  void CmListQuery(owl::TMessage& msg);
  void CmHelpContents(owl::TMessage& msg);
  void CmHelpReference(owl::TMessage& msg);
  void CmUsingHelp(owl::TMessage& msg);
  void CmAbout(owl::TMessage& msg);

  OWL_RESPONSE_TABLE(MainFrame, owl::TMDIFrame)

 private:
  void AddToolBarButtons();
};

}  // namespace shell
