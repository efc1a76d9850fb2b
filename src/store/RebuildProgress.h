// Where a table's index rebuild shows its progress.
//
// RebuildIndexes opens the progress display at the tenth record of an index,
// shows the count every ten records and the final count, and then closes it.
// The shell installs a modeless "Rebuilding Index - Please Wait!" dialog;
// the default writes the same facts to standard error. The installed object
// is not owned here and must outlive its installation.
#pragma once

#include <cstdint>
#include <string_view>

namespace store {

class RebuildProgress {
 public:
  virtual ~RebuildProgress() = default;
  virtual void Open(std::string_view indexFileTitle, std::string_view indexName) = 0;
  virtual void Show(int32_t recordsProcessed) = 0;
  virtual void Close() = 0;
};

RebuildProgress& Progress();
// nullptr restores the default.
void SetRebuildProgress(RebuildProgress* progress);

}  // namespace store
