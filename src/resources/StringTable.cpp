/*
 * Holds the texts in one constant array and lends it out as a span, without copying. Each entry
 * pairs an id from Ids.h with its text, and RegisterResources walks the span to register them one
 * by one.
 */
#include "resources/StringTable.h"

#include "resources/Ids.h"

namespace resources {
namespace {

// Some texts are parts of longer lines, so their length matters elsewhere. "2147483647 records,
// Indexes Corrupt - Rebuild!" takes 46 of the 47 cells of its CHECK_INDEXES field.
constexpr StringEntry kStrings[] = {
    {kStrAreYouSure, "Are You Sure?"},
    {kStrAllFiles, "All Files"},
    {kStrAutoScanFiles, "Auto Scan Files"},
    {kStrNoScanFiles, "No Scan Files"},
    {kStrFilesWithoutKeywords, "Files Without Keywords"},
    {kStrDeleteAllData, "Delete All Data"},
    {kStrAlreadyRunning, "Ferrow Already Running!"},
    {kStrSystemError, "System Error"},
    {kStrMinKeyLengthRange, "Minimum Keyword Length Out Of Range"},
    {kStrInputError, "Input Error"},
    {kStrScanningDirectories, "Scanning Directories..."},
    {kStrAddingFile, "Adding File"},
    {kStrCompletedScan, "Completed Scan"},
    // The two search titles end in a blank: the search terms follow them.
    {kStrKeywordSearchTitle, "Keyword Search: "},
    {kStrSearchingForKeyword, "Searching For Keyword: "},
    {kStrWildcardSearchTitle, "Wildcard Search: "},
    {kStrSearchingForWildcards, "Searching For Wildcard Matches"},
    {kStrErasingFiles, "Erasing Files..."},
    {kStrErasingXrefs, "Erasing XREFs..."},
    {kStrErasingKeywords, "Erasing Keywords..."},
    {kStrCountingRecords, "Counting Records In Data Files"},
    {kStrRecords, "records"},
    {kStrCheckingFileInfo, "Checking FILEINFO Index"},
    {kStrIndexesCorrupt, "Indexes Corrupt - Rebuild!"},
    {kStrIndexesOk, "Indexes OK"},
    {kStrCheckingXref, "Checking XREF Index"},
    {kStrIndexCorrupt, "Index Corrupt - Rebuild!"},
    {kStrIndexOk, "Index OK"},
    {kStrCheckingKeyword, "Checking KEYWORD Index"},
    {kStrComplete, "Complete"},
};

}  // namespace

// The array has static lifetime, so the span and its text pointers stay valid for the whole run.
std::span<const StringEntry> StringTable() {
  return kStrings;
}

}  // namespace resources
