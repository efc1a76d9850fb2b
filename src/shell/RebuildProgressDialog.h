// How an index rebuild shows its progress: the modeless dialog
// "REBUILD_INDEX" with the index file title (control 101), the index name
// (102) and the count of records processed (103).
//
// The program owns one RebuildProgressDialog for the whole run and installs
// it with store::SetRebuildProgress. Each Open makes a new dialog through the
// application, owned by the main window (or by the application while there
// is none, as during start-up); Close destroys it and the framework frees it.
// Every shown count runs the message pump once so the dialog repaints.
#pragma once

#include <cstdint>
#include <string_view>

#include "owl/Dialog.h"
#include "store/RebuildProgress.h"

namespace shell {

class RebuildProgressDialog : public store::RebuildProgress {
 public:
  static constexpr const char* kResourceName = "REBUILD_INDEX";

  RebuildProgressDialog() = default;
  ~RebuildProgressDialog() override;

  void Open(std::string_view indexFileTitle, std::string_view indexName) override;
  void Show(int32_t recordsProcessed) override;
  void Close() override;

  // The dialog now open, or null.
  owl::TDialog* Dialog() const;

 private:
  class Window;
  Window* dialog_ = nullptr;  // owned by the framework; clears this when freed
};

}  // namespace shell
