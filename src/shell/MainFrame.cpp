/*
 * Routes the main window's menu and toolbar commands to the search, logging, setup and maintenance
 * code, and lays out the toolbar above the MDI client. A command id is looked up in Responses and
 * reaches its handler; the handlers of searches, logging and maintenance test Busy first, while
 * help and About go straight through. ResultKind links a query to its window: the query commands
 * are handed it, and InitChild reads it when the result window is made. The layout in WMSize takes
 * effect only once SetupWindow has made the toolbar and the client has a window.
 */
#include "shell/MainFrame.h"

#include <cstdio>

#include "logging/LogDisks.h"
#include "maintenance/MaintenanceCommands.h"
#include "owl/Application.h"
#include "owl/Dialog.h"
#include "resources/Ids.h"
#include "search/ResultWindow.h"
#include "search/SearchCommands.h"
#include "search/SearchState.h"
#include "services/AppState.h"
#include "shell/BackgroundClient.h"
#include "shell/SetupCommands.h"
#include "win/Help.h"
#include "win/Windows.h"

namespace shell {

using namespace win;

namespace {

constexpr const char* kHelpFile = "FERROW.HLP";
constexpr const char* kUsingHelpFile = "WINHELP.HLP";
constexpr const char* kAboutDialog = "ABOUT";

// The toolbar's buttons, left to right.
struct ToolButton {
  // Each id used in the table below also has an entry in Responses, so a button needs no handler
  // of its own.
  int16_t command;
  int16_t x;
  const char* up;
  const char* down;
};
constexpr int16_t kButtonTop = 3;
constexpr int16_t kButtonWidth = 24;
constexpr int16_t kButtonHeight = 22;
// The x positions depend on kButtonWidth: the search buttons cover 12 to 36 and 36 to 60 and so
// touch, and a gap of 12 sets the third apart at 72. Vertically a button ends at 3 + 22 = 25,
// inside the toolbar's 29.
constexpr ToolButton kToolButtons[] = {
    {resources::kCmKeywordSearch, 12, "KEY_SEARCH_UP", "KEY_SEARCH_DN"},
    {resources::kCmWildcardSearch, 36, "WILDCARD_SEARCH_UP", "WILDCARD_SEARCH_DN"},
    {resources::kCmLogDisks, 72, "LOG_DISK_UP", "LOG_DISK_DN"},
};

// The program's own commands do nothing while a long operation pumps.
bool Busy() {
  // Only the value 1 counts as busy; any other value lets commands through.
  return services::BusyFlag == 1;
}

}  // namespace

// The four list queries share CmListQuery, which tells them apart by the command id, so a further
// one needs an entry here and a kind from ListQueryKindOf.
const owl::TResponseTable<MainFrame> MainFrame::Responses = {
    {owl::kOnMessage, WM_SIZE, &MainFrame::WMSize},
    {owl::kOnCommand, resources::kCmGeneralSetup, &MainFrame::CmGeneralSetup},
    {owl::kOnCommand, resources::kCmAutoScanSpecs, &MainFrame::CmAutoScanSpecs},
    {owl::kOnCommand, resources::kCmNoScanSpecs, &MainFrame::CmNoScanSpecs},
    {owl::kOnCommand, resources::kCmLogDisks, &MainFrame::CmLogDisks},
    {owl::kOnCommand, resources::kCmKeywordSearch, &MainFrame::CmKeywordSearch},
    {owl::kOnCommand, resources::kCmPurgeOldData, &MainFrame::CmPurgeOldData},
    {owl::kOnCommand, resources::kCmCheckIndexes, &MainFrame::CmCheckIndexes},
    {owl::kOnCommand, resources::kCmRebuildIndexes, &MainFrame::CmRebuildIndexes},
    {owl::kOnCommand, resources::kCmDeleteAllData, &MainFrame::CmDeleteAllData},
    {owl::kOnCommand, resources::kCmWildcardSearch, &MainFrame::CmWildcardSearch},
    {owl::kOnCommand, resources::kCmAllFiles, &MainFrame::CmListQuery},
    {owl::kOnCommand, resources::kCmAutoScanFiles, &MainFrame::CmListQuery},
    {owl::kOnCommand, resources::kCmNoScanFiles, &MainFrame::CmListQuery},
    {owl::kOnCommand, resources::kCmFilesWithoutKeywords, &MainFrame::CmListQuery},
    {owl::kOnCommand, resources::kCmHelpContents, &MainFrame::CmHelpContents},
    {owl::kOnCommand, resources::kCmHelpReference, &MainFrame::CmHelpReference},
    {owl::kOnCommand, resources::kCmUsingHelp, &MainFrame::CmUsingHelp},
    {owl::kOnCommand, resources::kCmAbout, &MainFrame::CmAbout},
};

MainFrame::MainFrame(std::string_view title, const char* menuName) : TMDIFrame(title, menuName) {
  // This is a position in the menu bar, not an id: putting another popup ahead of that one means
  // changing kWindowMenuPos too.
  ChildMenuPos = kWindowMenuPos;
}

void MainFrame::GetWindowClass(WNDCLASS& wc) {
  TMDIFrame::GetWindowClass(wc);
  owl::TApplication* app = GetApplication();
  // Set after the base class has filled the structure, so this icon replaces whatever it chose.
  // Without an application object the process's own module supplies the icon.
  wc.hIcon = LoadIcon(app ? app->hInstance : GetModuleHandle(nullptr), kIconName);
}

void MainFrame::SetupWindow() {
  // A size message during the framework's setup must leave the layout alone.
  ToolBarWindow = nullptr;
  TMDIFrame::SetupWindow();
  owl::TApplication* app = GetApplication();
  // With no application there is nothing to make the toolbar through; the pointer stays null and
  // WMSize leaves the client where it is.
  if (app == nullptr) return;
  ToolBarWindow = app->MakeWindow(std::make_unique<TToolBar>(this, kToolBarHeight));
  AddToolBarButtons();
}

void MainFrame::AddToolBarButtons() {
  // MakeWindow's result is tested here, so a toolbar that could not be made leaves a frame without
  // buttons.
  if (ToolBarWindow == nullptr) return;
  for (const ToolButton& button : kToolButtons) {
    ToolBarWindow->Add(std::make_unique<TToolItem>(this, "Button", button.command, button.x,
                                                   kButtonTop, kButtonWidth, kButtonHeight,
                                                   button.up, button.down, "N", "N"));
  }
}

std::unique_ptr<owl::TMDIClient> MainFrame::InitClientWindow() {
  return std::make_unique<BackgroundClient>(this);
}

std::unique_ptr<owl::TWindowsObject> MainFrame::InitChild() {
  // Searches and list queries set the title and ResultKind just before.
  return std::make_unique<search::ResultWindow>(this, search::ResultTitle, ResultKind);
}

void MainFrame::WMSize(owl::TMessage& msg) {
  TWindow::WMSize(msg);
  if (ToolBarWindow == nullptr || ClientWnd == nullptr || ClientWnd->HWindow == nullptr) return;
  RECT r;
  GetClientRect(HWindow, &r);
  // The client gets what is left below the toolbar: an area 480 high puts it at 29 with a height
  // of 451.
  MoveWindow(ClientWnd->HWindow, r.left, r.top + kToolBarHeight, r.right - r.left,
             r.bottom - r.top - kToolBarHeight, TRUE);
  // SendMessage returns only after the toolbar has handled the message; the zeros carry no width
  // or height for it to use.
  if (ToolBarWindow->HWindow) SendMessage(ToolBarWindow->HWindow, WM_SIZE, 0, 0);
}

// The setup commands keep the busy rule themselves.
void MainFrame::CmGeneralSetup(owl::TMessage&) {
  GeneralSetupCommand(this);
}

void MainFrame::CmAutoScanSpecs(owl::TMessage&) {
  FileSpecsCommand(this, 0);
}

void MainFrame::CmNoScanSpecs(owl::TMessage&) {
  FileSpecsCommand(this, 1);
}

void MainFrame::CmLogDisks(owl::TMessage&) {
  // Tested before the result windows close, so a command that is held back leaves them on the
  // screen.
  if (Busy()) return;
  CloseResultWindows();
  logging::LogDisks(this);
}

void MainFrame::CmKeywordSearch(owl::TMessage&) {
  if (Busy()) return;
  // Unlike logging and maintenance, a search leaves the result windows already open alone.
  search::KeywordSearchCommand(*this, ResultKind);
}

void MainFrame::CmPurgeOldData(owl::TMessage&) {
  if (Busy()) return;
  CloseResultWindows();
  maintenance::PurgeOldData(this);
}

void MainFrame::CmCheckIndexes(owl::TMessage&) {
  if (Busy()) return;
  CloseResultWindows();
  maintenance::CheckIndexes(this);
}

void MainFrame::CmRebuildIndexes(owl::TMessage&) {
  if (Busy()) return;
  CloseResultWindows();
  maintenance::RebuildIndexesCommand(this);
}

void MainFrame::CmDeleteAllData(owl::TMessage&) {
  if (Busy()) return;
  // Asked before anything closes: No leaves the result windows open.
  if (!maintenance::AskDeleteAllData(HWindow)) return;
  CloseResultWindows();
  maintenance::DeleteAllData();
}

void MainFrame::CmWildcardSearch(owl::TMessage&) {
  if (Busy()) return;
  search::WildcardSearchCommand(*this, ResultKind);
}

void MainFrame::CmListQuery(owl::TMessage& msg) {
  if (Busy()) return;
  const int16_t kind = search::ListQueryKindOf(msg.Id());
  // A negative kind means the id is no list query, and nothing is run.
  if (kind >= 0) search::ListQueryCommand(*this, ResultKind, kind);
}

void MainFrame::CmHelpContents(owl::TMessage&) {
  WinHelp(HWindow, kHelpFile, HELP_INDEX, 0);
}

void MainFrame::CmHelpReference(owl::TMessage&) {
  WinHelp(HWindow, kHelpFile, HELP_CONTEXT, resources::kHelpReference);
}

void MainFrame::CmUsingHelp(owl::TMessage&) {
  WinHelp(HWindow, kUsingHelpFile, HELP_INDEX, 0);
}

void MainFrame::CmAbout(owl::TMessage&) {
  if (owl::TApplication* app = GetApplication()) {
    // A plain TDialog is enough, as the box has no commands of its own here.
    app->ExecDialog(std::make_unique<owl::TDialog>(this, kAboutDialog));
  }
}

}  // namespace shell
