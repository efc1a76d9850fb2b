/*
 * Copies the pattern boxes into SearchTerms when the dialog is asked whether it may close, and
 * opens the help topic on the Help command.
 */
#include "search/WildcardSearchDialog.h"

#include "resources/Ids.h"
#include "search/TermBoxes.h"
#include "win/Help.h"

namespace search {

const owl::TResponseTable<WildcardSearchDialog> WildcardSearchDialog::Responses = {
    {owl::kOnCommand, resources::kIdHelp, &WildcardSearchDialog::CmHelp},
};

WildcardSearchDialog::WildcardSearchDialog(owl::TWindowsObject* parent)
    : TDialog(parent, kResourceName) {}

bool WildcardSearchDialog::CanClose() {
  // Twelve characters hold a full 8.3 name: eight, the dot and three.
  ReadTermBoxes(HWindow, resources::kWildcardFirstBox, kMaxPatternLength);
  return true;
}

void WildcardSearchDialog::CmHelp(owl::TMessage&) {
  win::WinHelp(HWindow, "FERROW.HLP", win::HELP_CONTEXT, resources::kHelpWildcardSearch);
}

}  // namespace search
