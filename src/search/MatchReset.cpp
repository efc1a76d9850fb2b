#include "search/MatchReset.h"

#include <memory>

#include "catalogue/MatchTable.h"
#include "dos/FileApi.h"
#include "services/AppState.h"

namespace search {

void EmptyMatchTable() {
  services::TheMatchTable.reset();
  // A file that is already missing is no error: construction creates it.
  (void)dos::Files().Delete(catalogue::MatchTable::kDataFileName);
  (void)dos::Files().Delete(catalogue::MatchTable::kIndexFileName);
  services::TheMatchTable = std::make_unique<catalogue::MatchTable>(store::kStayOpen);
}

}  // namespace search
