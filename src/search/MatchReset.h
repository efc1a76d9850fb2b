// Empties MATCH before a keyword or wildcard search: the table object is
// destroyed (closing its files), "MATCH.DTA" and "MATCH.DTX" are deleted and
// a new table is constructed, which creates both files empty with index 0
// ("File No") current. services::TheMatchTable owns the new object.
#pragma once

namespace search {

void EmptyMatchTable();

}  // namespace search
