#include "search/MatchReset.h"

#include <memory>

#include "catalogue/MatchTable.h"
#include "services/AppState.h"
#include "store/FileAccess.h"

namespace search {

bool EmptyMatchTable() {
  services::TheMatchTable.reset();
  // A file that is already missing is no error: construction creates it.
  const bool data = store::DeleteIfPresent(catalogue::MatchTable::kDataFileName) == store::kOk;
  const bool index = store::DeleteIfPresent(catalogue::MatchTable::kIndexFileName) == store::kOk;
  services::TheMatchTable = std::make_unique<catalogue::MatchTable>(store::kStayOpen);
  return data && index;
}

}  // namespace search
