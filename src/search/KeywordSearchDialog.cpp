/*
 * Collects the search terms and the AND/OR choice into the shared search state. The radio buttons
 * themselves hold the choice while the dialog is open; CanClose copies it out together with the
 * boxes.
 */
#include "search/KeywordSearchDialog.h"

#include "resources/Ids.h"
#include "search/SearchState.h"
#include "search/TermBoxes.h"
#include "win/Controls.h"
#include "win/Dialog.h"
#include "win/Help.h"

namespace search {

using resources::kKeySearchAnd;
using resources::kKeySearchOr;

const owl::TResponseTable<KeywordSearchDialog> KeywordSearchDialog::Responses = {
    {owl::kOnCommand, kKeySearchAnd, &KeywordSearchDialog::CmAnd},
    {owl::kOnCommand, kKeySearchOr, &KeywordSearchDialog::CmOr},
    {owl::kOnCommand, resources::kIdHelp, &KeywordSearchDialog::CmHelp},
};

KeywordSearchDialog::KeywordSearchDialog(owl::TWindowsObject* parent)
    : TDialog(parent, kResourceName) {}

void KeywordSearchDialog::SetupWindow() {
  TDialog::SetupWindow();
  // Checks the last id given and clears the others in the range from the first to the second, so
  // exactly one of the pair is on.
  win::CheckRadioButton(HWindow, kKeySearchAnd, kKeySearchOr, kKeySearchAnd);
}

bool KeywordSearchDialog::CanClose() {
  ReadTermBoxes(HWindow, resources::kKeySearchFirstBox, kMaxTermLength);
  // Anything but a checked AND button counts as OR.
  SearchLogic =
      win::IsDlgButtonChecked(HWindow, kKeySearchAnd) == win::BST_CHECKED ? kLogicAnd : kLogicOr;
  return true;
}

void KeywordSearchDialog::CmAnd(owl::TMessage&) {
  win::CheckRadioButton(HWindow, kKeySearchAnd, kKeySearchOr, kKeySearchAnd);
}

void KeywordSearchDialog::CmOr(owl::TMessage&) {
  win::CheckRadioButton(HWindow, kKeySearchAnd, kKeySearchOr, kKeySearchOr);
}

void KeywordSearchDialog::CmHelp(owl::TMessage&) {
  win::WinHelp(HWindow, "FERROW.HLP", win::HELP_CONTEXT, resources::kHelpKeywordSearch);
}

}  // namespace search
