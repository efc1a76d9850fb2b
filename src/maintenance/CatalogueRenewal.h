// Replacing the shell's FILEINFO, XREF and KEYWORD tables: the steps of
// Rebuild Indexes and Delete All Data, usable with or without a window.
//
// Both destroy the three table objects (each closes its files, writing back
// its cached index blocks), delete files from the working directory (a file
// that cannot be deleted is passed over) and construct the tables again.
// A table whose index file is gone rebuilds all its indexes from its data
// file while it is constructed, with the store's rebuild progress display.
// Between destruction and construction the three pointers are null.
// CONTROL and MATCH are never touched.
#pragma once

#include "store/Status.h"

namespace maintenance {

// The index files to delete and so to rebuild.
struct RebuildChoice {
  bool FileInfo = true;
  bool Xref = true;
  bool Keyword = true;
};

// Destroys FILEINFO, XREF and KEYWORD, in this order.
void DestroyCatalogueTables();
// Constructs FILEINFO, XREF and KEYWORD again, in this order, with their
// files staying open. kOk when all three are usable.
store::Status ConstructCatalogueTables();

// Deletes "FILEINFO.DTX", "XREF.DTX", "KEYWORD.DTX" as chosen, in this order.
// Each deletes the rest after a refusal; the first refusal (reported) is
// the answer, kOk when every file is gone.
store::Status DeleteIndexFiles(const RebuildChoice& choice);
// Deletes the data and index files of FILEINFO, XREF and KEYWORD.
store::Status DeleteCatalogueFiles();

// The whole of Rebuild Indexes without its dialog: destroy, delete the
// chosen index files, construct again.
store::Status RebuildIndexFiles(const RebuildChoice& choice);
// The whole of Delete All Data after its question: destroy, delete the six
// files, construct again (empty). The settings' counters go on.
store::Status DeleteAllCatalogueData();

}  // namespace maintenance
