// The maintenance commands as the main frame runs them, once it has done the
// busy check and closed the result windows (for Delete All Data: after the
// question was answered Yes).
//
//   Purge Old Data: the modeless "PURGING_DATA" while RunPurge runs, then
//     the modal "PURGE_COMPLETE", whether the purge finished or not.
//   Check Indexes: the modeless "CHECK_INDEXES" and RunIndexCheck in it; it
//     stays open until the user presses OK.
//   Rebuild Indexes: the modal "REBUILD_INDEXES"; after OK the tables are
//     constructed again, which rebuilds the deleted index files.
//   Delete All Data: the three tables emptied.
// Dialogs are owned by frame (modeless) or by the application (modal).
#pragma once

#include "owl/WindowsObject.h"
#include "win/Types.h"

namespace maintenance {

void PurgeOldData(owl::TWindowsObject* frame);
void CheckIndexes(owl::TWindowsObject* frame);
void RebuildIndexesCommand(owl::TWindowsObject* frame);

// "Are You Sure?" with caption "Delete All Data", Yes and No; true for Yes.
bool AskDeleteAllData(win::HWND owner);
void DeleteAllData();

}  // namespace maintenance
