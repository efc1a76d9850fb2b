/*
 * Walks either MATCH or FILEINFO, chosen by the result kind, and hands each listed file number to
 * the caller's function.
 */
#include "search/ResultList.h"

#include "search/ListQuery.h"
#include "search/SearchState.h"
#include "services/AppState.h"

namespace search {

void WalkResultList(int16_t kind, const std::function<bool(int32_t fileNo)>& take) {
  using catalogue::MatchTable;
  const bool fromMatch = kind == kKindKeyword || kind == kKindWildcard;
  // The tables are read through their pointers at every step, as everywhere.
  (void)services::TheMatchTable->SelectIndex(MatchTable::kFileNameIndexName);
  services::TheMatchTable->Rewind();
  services::TheFileInfoTable->Rewind();
  for (;;) {
    int32_t fileNo = 0;
    // Stays true for MATCH, whose records are all listed; FILEINFO records must pass SelectsFile.
    bool counts = true;
    if (fromMatch) {
      MatchTable& match = *services::TheMatchTable;
      if (match.Next() != store::kOk) break;
      fileNo = match.FileNo;
    } else {
      catalogue::FileInfoTable& files = *services::TheFileInfoTable;
      if (files.Next() != store::kOk) break;
      fileNo = files.FileNo;
      counts = SelectsFile(kind, files);
    }
    // A record that does not count skips take and the walk goes on; only take's false ends it
    // early, after the messages are pumped.
    const bool more = !counts || take(fileNo);
    services::PumpMessages();
    if (!more) break;
  }
  (void)services::TheMatchTable->SelectIndexNo(MatchTable::kFileNoIndex);
}

}  // namespace search
