// The Keyword Search dialog "KEY_SEARCH": six upper-case boxes (101-106)
// for the terms and the AND (107) / OR (108) pair, which the dialog sets
// itself on each click. It opens with AND on and the boxes empty; OK copies
// the boxes into SearchTerms (10 characters each at most) and the logic into
// SearchLogic, Cancel leaves both alone. Help opens context 39.
//
// Run modally through the application, which owns and frees it.
#pragma once

#include "owl/Dialog.h"

namespace search {

class KeywordSearchDialog : public owl::TDialog {
 public:
  static constexpr const char* kResourceName = "KEY_SEARCH";
  static constexpr int kMaxTermLength = 10;

  explicit KeywordSearchDialog(owl::TWindowsObject* parent);

  void SetupWindow() override;
  // Reads the boxes and the logic; always agrees.
  bool CanClose() override;

 protected:
  void CmAnd(owl::TMessage& msg);
  void CmOr(owl::TMessage& msg);
  void CmHelp(owl::TMessage& msg);

  OWL_RESPONSE_TABLE(KeywordSearchDialog, owl::TDialog)
};

}  // namespace search
