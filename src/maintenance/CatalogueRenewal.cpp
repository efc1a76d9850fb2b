/*
 * Takes the three catalogue tables held in services down, deletes files beneath them and brings
 * them up again, folding the outcomes into one status. RebuildIndexFiles and
 * DeleteAllCatalogueData share that shape and differ only in which names reach DeleteEach. The
 * order matters because the tables are constructed with store::kStayOpen, so their files must be
 * closed before a deletion is tried.
 */
#include "maintenance/CatalogueRenewal.h"

#include <initializer_list>
#include <memory>

#include "services/AppState.h"
#include "store/FileAccess.h"

namespace maintenance {

using catalogue::FileInfoTable;
using catalogue::KeywordTable;
using catalogue::XrefTable;

void DestroyCatalogueTables() {
  services::TheFileInfoTable.reset();
  services::TheXrefTable.reset();
  services::TheKeywordTable.reset();
}

store::Status ConstructCatalogueTables() {
  services::TheFileInfoTable = std::make_unique<FileInfoTable>(store::kStayOpen);
  services::TheXrefTable = std::make_unique<XrefTable>(store::kStayOpen);
  services::TheKeywordTable = std::make_unique<KeywordTable>(store::kStayOpen);
  const bool usable = services::TheFileInfoTable->Usable() && services::TheXrefTable->Usable() &&
                      services::TheKeywordTable->Usable();
  // All three objects exist even when this gives kFailed, so a non-null pointer does not mean a
  // usable table.
  return usable ? store::kOk : store::kFailed;
}

namespace {

// Every file is tried; the first refusal is the answer.
store::Status DeleteEach(std::initializer_list<const char*> names) {
  store::Status first = store::kOk;
  for (const char* name : names) {
    // Null marks an index that the choice left out.
    if (name == nullptr) continue;
    const store::Status s = store::DeleteIfPresent(name);
    // With results kOk, refusal A, refusal B, first stays kOk, becomes A and then keeps A.
    if (first == store::kOk) first = s;
  }
  return first;
}

}  // namespace

store::Status DeleteIndexFiles(const RebuildChoice& choice) {
  // A missing file is passed over; one that stays is reported, and its
  // table opens it again as it is.
  return DeleteEach({choice.FileInfo ? FileInfoTable::kIndexFileName : nullptr,
                     choice.Xref ? XrefTable::kIndexFileName : nullptr,
                     choice.Keyword ? KeywordTable::kIndexFileName : nullptr});
}

store::Status DeleteCatalogueFiles() {
  return DeleteEach({FileInfoTable::kDataFileName, FileInfoTable::kIndexFileName,
                     XrefTable::kDataFileName, XrefTable::kIndexFileName,
                     KeywordTable::kDataFileName, KeywordTable::kIndexFileName});
}

store::Status RebuildIndexFiles(const RebuildChoice& choice) {
  DestroyCatalogueTables();
  const store::Status deleted = DeleteIndexFiles(choice);
  // Runs even after a refused deletion; otherwise the three pointers would stay null.
  const store::Status made = ConstructCatalogueTables();
  return deleted != store::kOk ? deleted : made;
}

store::Status DeleteAllCatalogueData() {
  DestroyCatalogueTables();
  const store::Status deleted = DeleteCatalogueFiles();
  const store::Status made = ConstructCatalogueTables();
  // A refused deletion outranks the construction result, which is returned only when every
  // deletion gave kOk.
  return deleted != store::kOk ? deleted : made;
}

}  // namespace maintenance
