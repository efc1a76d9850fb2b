// The list queries' wait box "PLEASE_WAIT": a text in a frame, nothing to
// press. The query that opened it closes it; Esc does not, so the query's
// pointer stays good while the list is built.
//
// Made through the application as a modeless child of the frame (which owns
// it); freed by the framework after it is closed.
#pragma once

#include "owl/Dialog.h"

namespace search {

class PleaseWaitDialog : public owl::TDialog {
 public:
  static constexpr const char* kResourceName = "PLEASE_WAIT";

  explicit PleaseWaitDialog(owl::TWindowsObject* parent) : TDialog(parent, kResourceName) {}

  void Cancel(owl::TMessage&) override {}
};

}  // namespace search
