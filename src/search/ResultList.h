// The list of a result window: the file numbers a window of a result kind
// lists, in its order. Keyword and wildcard searches list MATCH in "File
// Name" order; the list queries list the FILEINFO records in "File Name"
// order that SelectsFile takes. Messages are pumped after every record.
//
// The window keeps what the walk hands it (up to its limit); the command
// line takes all of it. MATCH's "File No" index is current again afterwards.
#pragma once

#include <cstdint>
#include <functional>

namespace search {

// Calls take with each file number of the list, in order, until the list
// ends or take answers false. While take runs, the entry's record is in the
// buffer of the table walked (MATCH for the searches, FILEINFO for the
// list queries); take must not move that table. REQUIRES: the shell's
// tables open.
void WalkResultList(int16_t kind, const std::function<bool(int32_t fileNo)>& take);

}  // namespace search
