#include "cli/ResultList.h"

#include "catalogue/MatchTable.h"
#include "search/ListQuery.h"
#include "search/SearchState.h"
#include "services/AppState.h"

namespace cli {

// Stand-in until the result window's list building can be called alone.
std::vector<int32_t> BuildResultList(int16_t kind, std::optional<size_t> most) {
  std::vector<int32_t> list;
  const bool fromMatch = kind == search::kKindKeyword || kind == search::kKindWildcard;
  (void)services::TheMatchTable->SelectIndex(catalogue::MatchTable::kFileNameIndexName);
  services::TheMatchTable->Rewind();
  services::TheFileInfoTable->Rewind();
  while (!most || list.size() < *most) {
    if (fromMatch) {
      if (services::TheMatchTable->Next() != store::kOk) break;
      list.push_back(services::TheMatchTable->FileNo);
    } else {
      if (services::TheFileInfoTable->Next() != store::kOk) break;
      if (search::SelectsFile(kind, *services::TheFileInfoTable)) {
        list.push_back(services::TheFileInfoTable->FileNo);
      }
    }
  }
  (void)services::TheMatchTable->SelectIndexNo(catalogue::MatchTable::kFileNoIndex);
  return list;
}

}  // namespace cli
