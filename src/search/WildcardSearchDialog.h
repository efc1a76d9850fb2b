// The Wildcard Search dialog "WILDCARD_SEARCH": six upper-case boxes
// (101-106) for file-name patterns. They open empty; OK copies them into
// SearchTerms (12 characters each at most), Cancel leaves it alone; the
// patterns are not checked. Help opens context 40.
//
// Run modally through the application, which owns and frees it.
#pragma once

#include "owl/Dialog.h"

namespace search {

class WildcardSearchDialog : public owl::TDialog {
 public:
  static constexpr const char* kResourceName = "WILDCARD_SEARCH";
  static constexpr int kMaxPatternLength = 12;

  explicit WildcardSearchDialog(owl::TWindowsObject* parent);

  // Reads the boxes; always agrees.
  bool CanClose() override;

 protected:
  void CmHelp(owl::TMessage& msg);

  OWL_RESPONSE_TABLE(WildcardSearchDialog, owl::TDialog)
};

}  // namespace search
