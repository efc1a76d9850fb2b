// What a data file's length, header and free stack say about each other,
// and the mends that make them agree again.
//
// A data file (DataFile.h) is sound when its length is the header plus a
// whole number of slots, the free-stack head is either the complement of
// that slot count or a free slot inside the file, and the free stack walks
// from the head through free slots only, each once, down to the complement
// of the slot count. A torn Append, a file cut short or a damaged header
// breaks that; the examination reads only (through the dos::Files() seam,
// on a handle the caller owns) and the mend writes only the header and the
// file's length, never a record:
//   - a tail that is not a whole slot is cut off (it never held a record
//     whose Append was answered with success);
//   - a head that disagrees with the length is set from the length (the
//     free slots it named are given up; they stay free, unused);
//   - a free stack that wanders (past the end, onto a live slot, in a
//     circle) is rebuilt from the slots' own status words, on request only,
//     since that reads every slot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dos/FileApi.h"

namespace store {

struct DataFileFindings {
  int32_t length = 0;
  int32_t slots = 0;      // whole slots after the header
  int32_t tornBytes = 0;  // bytes after the last whole slot
  int32_t head = -1;      // free-stack head as found
  bool headSound = true;  // the head agrees with the length (and names a free slot)
  // Only when the free stack was walked:
  bool chainWalked = false;
  bool chainSound = true;
  int32_t chainLength = 0;   // free slots reached from the head
  int32_t freeSlots = 0;     // slots whose status word says free
  std::string chainProblem;  // what went wrong on the walk, empty when sound

  bool Sound() const { return tornBytes == 0 && headSound && chainSound; }
};

// Reads the file's length, head and (when walkChain) its free stack and
// every slot's status word. slotSize is the file's slot size.
DataFileFindings ExamineDataFile(dos::FileHandle h, int16_t slotSize, bool walkChain);

// Lines describing what the findings show to be wrong, for messages; empty
// when sound. name is the file name that opens each line.
std::vector<std::string> DescribeFindings(const std::string& name, const DataFileFindings& f);

// Cuts the torn tail and sets the head from the length; with rebuildChain
// (which needs findings from a walk) the free stack is chained again from
// the free slots, lowest number on top. Answers the lines saying what was
// done; a mend the file refused says so too.
std::vector<std::string> MendDataFile(dos::FileHandle h, int16_t slotSize, const std::string& name,
                                      const DataFileFindings& f, bool rebuildChain);

}  // namespace store
