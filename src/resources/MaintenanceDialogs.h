// Dialog templates of the record store and the maintenance commands: the
// index rebuild's progress ("REBUILD_INDEX"), the purge's progress and
// totals ("PURGING_DATA", "PURGE_COMPLETE"), the index check
// ("CHECK_INDEXES") and the choice of index files to rebuild
// ("REBUILD_INDEXES").
//
// Each function returns a fresh template value; the caller owns it.
#pragma once

#include "win/DialogTemplate.h"

namespace resources {

win::DialogTemplate RebuildIndexTemplate();
win::DialogTemplate PurgingDataTemplate();
win::DialogTemplate PurgeCompleteTemplate();
win::DialogTemplate CheckIndexesTemplate();
win::DialogTemplate RebuildIndexesTemplate();

}  // namespace resources
