// Empties MATCH before a keyword or wildcard search: the table object is
// destroyed (closing its files), "MATCH.DTA" and "MATCH.DTX" are deleted and
// a new table is constructed, which creates both files empty with index 0
// ("File No") current. services::TheMatchTable owns the new object.
// False when a file could not be deleted (reported; the table is made all
// the same, over what was left).
#pragma once

namespace search {

bool EmptyMatchTable();

}  // namespace search
