#include "maintenance/CatalogueRenewal.h"

#include <memory>

#include "dos/FileApi.h"
#include "services/AppState.h"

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
  return usable ? store::kOk : store::kFailed;
}

void DeleteIndexFiles(const RebuildChoice& choice) {
  // A file that is missing or held elsewhere is passed over.
  if (choice.FileInfo) (void)dos::Files().Delete(FileInfoTable::kIndexFileName);
  if (choice.Xref) (void)dos::Files().Delete(XrefTable::kIndexFileName);
  if (choice.Keyword) (void)dos::Files().Delete(KeywordTable::kIndexFileName);
}

void DeleteCatalogueFiles() {
  for (const char* name :
       {FileInfoTable::kDataFileName, FileInfoTable::kIndexFileName, XrefTable::kDataFileName,
        XrefTable::kIndexFileName, KeywordTable::kDataFileName, KeywordTable::kIndexFileName}) {
    (void)dos::Files().Delete(name);
  }
}

store::Status RebuildIndexFiles(const RebuildChoice& choice) {
  DestroyCatalogueTables();
  DeleteIndexFiles(choice);
  return ConstructCatalogueTables();
}

store::Status DeleteAllCatalogueData() {
  DestroyCatalogueTables();
  DeleteCatalogueFiles();
  return ConstructCatalogueTables();
}

}  // namespace maintenance
