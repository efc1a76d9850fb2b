// The four list queries (All Files, Auto Scan Files, No Scan Files, Files
// Without Keywords): which FILEINFO records each selects, decided when it
// runs from the record and the settings' current extension lists, and the
// title of its result window.
#pragma once

#include <cstdint>

#include "catalogue/FileInfoRecord.h"

namespace search {

// Whether a result window of kind (kKindAllFiles .. kKindWithoutKeywords)
// lists file: always for All Files; by ClassifyFile against the settings in
// the CONTROL buffer for the others, Files Without Keywords also needing an
// empty first user keyword. False for any other kind.
bool SelectsFile(int16_t kind, const catalogue::FileInfoRecord& file);

// The string-table id of the query's title; 0 for a kind that is no query.
int ListQueryTitleId(int16_t kind);

}  // namespace search
