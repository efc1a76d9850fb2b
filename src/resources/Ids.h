// The numbers the program's resources and its code agree on: command ids
// of the menu, accelerators and toolbar, control ids of every dialog,
// string-table numbers and help context numbers.
//
// Plain constants, nothing to own. Control ids are per dialog (each dialog
// numbers its own from 101); OK, Cancel and Help are shared by all.
#pragma once

namespace resources {

// ---- Commands ---------------------------------------------------------------
// The program's own commands (101 to 121).
inline constexpr int kCmGeneralSetup = 101;
inline constexpr int kCmAutoScanSpecs = 102;
inline constexpr int kCmNoScanSpecs = 103;
inline constexpr int kCmLogDisks = 104;
inline constexpr int kCmKeywordSearch = 105;
inline constexpr int kCmPurgeOldData = 106;
inline constexpr int kCmCheckIndexes = 107;
inline constexpr int kCmRebuildIndexes = 108;
inline constexpr int kCmDeleteAllData = 110;
inline constexpr int kCmWildcardSearch = 111;
inline constexpr int kCmAllFiles = 112;
inline constexpr int kCmAutoScanFiles = 113;
inline constexpr int kCmNoScanFiles = 114;
inline constexpr int kCmFilesWithoutKeywords = 115;
inline constexpr int kCmHelpContents = 116;
inline constexpr int kCmHelpReference = 117;
inline constexpr int kCmUsingHelp = 119;
inline constexpr int kCmAbout = 121;
// The framework's commands, as the menu sends them.
inline constexpr int kCmArrangeIcons = 24335;
inline constexpr int kCmTile = 24336;
inline constexpr int kCmCascade = 24337;
inline constexpr int kCmCloseAll = 24338;
inline constexpr int kCmExit = 24340;

// ---- Controls shared by every dialog -------------------------------------------
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdHelp = 998;

// REBUILD_INDEX: the progress of an index rebuild.
inline constexpr int kRebuildIndexFile = 101;
inline constexpr int kRebuildIndexName = 102;
inline constexpr int kRebuildIndexCount = 103;

// SEARCH_FILES: the disk scan's progress.
inline constexpr int kLogPath = 101;
inline constexpr int kLogFilesChecked = 102;
inline constexpr int kLogFilesAdded = 103;
inline constexpr int kLogXrefsAdded = 104;
inline constexpr int kLogKeywordsAdded = 105;
inline constexpr int kLogStatus = 106;

// KEY_SEARCH: six keyword boxes and the logic buttons.
inline constexpr int kKeySearchFirstBox = 101;
inline constexpr int kKeySearchLastBox = 106;
inline constexpr int kKeySearchAnd = 107;
inline constexpr int kKeySearchOr = 108;

// FINDING_FILES: the search's progress.
inline constexpr int kFindingText = 101;
inline constexpr int kFindingFrame = 102;

// WILDCARD_SEARCH: six pattern boxes.
inline constexpr int kWildcardFirstBox = 101;
inline constexpr int kWildcardLastBox = 106;

// PLEASE_WAIT: the frame around its text.
inline constexpr int kPleaseWaitFrame = 101;

// FILE_MAINT: one file's entry.
inline constexpr int kMaintFileName = 101;
inline constexpr int kMaintDirectory = 102;
inline constexpr int kMaintSize = 103;
inline constexpr int kMaintDateTime = 104;
inline constexpr int kMaintDescription = 105;
inline constexpr int kMaintFirstKeyword = 106;
inline constexpr int kMaintLastKeyword = 111;
inline constexpr int kMaintLaunch = 112;

// PURGING_DATA: the purge's progress.
inline constexpr int kPurgeStatus = 101;
inline constexpr int kPurgeChecked = 102;
inline constexpr int kPurgeErased = 103;

// PURGE_COMPLETE: the purge's totals.
inline constexpr int kPurgeFilesErased = 101;
inline constexpr int kPurgeXrefsErased = 102;
inline constexpr int kPurgeKeywordsErased = 103;

// CHECK_INDEXES: the index check's status and verdicts.
inline constexpr int kCheckStatus = 101;
inline constexpr int kCheckFileInfo = 102;
inline constexpr int kCheckXref = 103;
inline constexpr int kCheckKeyword = 104;

// REBUILD_INDEXES: which index files to delete.
inline constexpr int kRebuildFileInfo = 101;
inline constexpr int kRebuildXref = 102;
inline constexpr int kRebuildKeyword = 103;

// GENERAL_SETUP: the settings' four fields.
inline constexpr int kSetupDrives = 101;
inline constexpr int kSetupMinKeyLength = 102;
inline constexpr int kSetupLauncher = 103;
inline constexpr int kSetupKeywordChars = 104;

// FILE_SPECS: 36 extension boxes, row by row, and their frame.
inline constexpr int kSpecsFirstBox = 101;
inline constexpr int kSpecsLastBox = 136;
inline constexpr int kSpecsFrame = 137;

// ---- Strings ----------------------------------------------------------------
inline constexpr int kStrAreYouSure = 1;
inline constexpr int kStrAllFiles = 2;
inline constexpr int kStrAutoScanFiles = 3;
inline constexpr int kStrNoScanFiles = 4;
inline constexpr int kStrFilesWithoutKeywords = 5;
inline constexpr int kStrDeleteAllData = 6;
inline constexpr int kStrAlreadyRunning = 7;
inline constexpr int kStrSystemError = 8;
inline constexpr int kStrMinKeyLengthRange = 9;
inline constexpr int kStrInputError = 10;
inline constexpr int kStrScanningDirectories = 11;
inline constexpr int kStrAddingFile = 12;
inline constexpr int kStrCompletedScan = 13;
inline constexpr int kStrKeywordSearchTitle = 14;
inline constexpr int kStrSearchingForKeyword = 15;
inline constexpr int kStrWildcardSearchTitle = 16;
inline constexpr int kStrSearchingForWildcards = 17;
inline constexpr int kStrErasingFiles = 18;
inline constexpr int kStrErasingXrefs = 19;
inline constexpr int kStrErasingKeywords = 20;
inline constexpr int kStrCountingRecords = 21;
inline constexpr int kStrRecords = 22;
inline constexpr int kStrCheckingFileInfo = 23;
inline constexpr int kStrIndexesCorrupt = 24;
inline constexpr int kStrIndexesOk = 25;
inline constexpr int kStrCheckingXref = 26;
inline constexpr int kStrIndexCorrupt = 27;
inline constexpr int kStrIndexOk = 28;
inline constexpr int kStrCheckingKeyword = 29;
inline constexpr int kStrComplete = 30;

// ---- Help contexts of "FERROW.HLP" --------------------------------------------
inline constexpr int kHelpReference = 4;
inline constexpr int kHelpGeneralSetup = 36;
inline constexpr int kHelpAutoScanSpecs = 37;  // the No Scan list's is the next one
inline constexpr int kHelpNoScanSpecs = 38;
inline constexpr int kHelpKeywordSearch = 39;
inline constexpr int kHelpWildcardSearch = 40;

}  // namespace resources
