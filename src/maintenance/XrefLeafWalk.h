// Pass 2 of the purge with the fast purge on: XREF's "Key - File" leaves
// walked in place, record by record as the plain walk goes.
#pragma once

#include "maintenance/NumberSet.h"
#include "maintenance/PassCounts.h"
#include "maintenance/Purge.h"

namespace maintenance {

// How the walk along the leaves stopped.
enum class LeafWalkEnd {
  kFinished,   // after the last entry
  kCancelled,  // PurgeCancelled, after the record in hand
  kPlain,      // at something the walk leaves to Next (the table is where
               // the plain loop goes on from)
};

// Whether the walk takes the leaves nothing changed from a mapping of the
// index file (IndexFile::PeekLeafIn) instead of reading them into the
// block cache: on unless FERROW_MAP_LEAVES=0 in the environment. The files
// end the same either way.
bool MappedLeavesEnabled();
void SetMappedLeavesEnabled(bool enabled);

// Pass 2 with the fast purge, leaf by leaf: each leaf of "Key - File" is
// read where the block cache holds it, its entries decoded in place and
// their FileNos looked up in catalogued, while everything the plain loop
// does per record is done per record: the checked count, an erase through
// the table (DeleteWalked: the index entry taken out in place when that is
// certain to be the one Delete takes out), the keyword numbers kept for
// pass 3 and a pump after every record (the view may count quiet pumps as
// made in one step, never past the next record that may move the walk).
// The index, the table and both record buffers are put where the plain
// loop leaves them after the record in hand when the walk ends, is
// cancelled, or meets anything the walk does not take itself: an entry
// naming no record, a leaf the cache cannot give as a sound leaf, a chain
// longer than the file's nodes.
//
// keyNos gets the KeyNo of every entry that stays with a FileNo not below
// 0; keyNosExact becomes false when that may not be every such entry
// (the plain loop took over at something Next may pass by, the chain's
// links disagree, a descent found the searches disagree with the walk) or
// an erase did not take out the very entry walked. The shell's XREF and
// FILEINFO tables are the ones walked and set.
// REQUIRES: XREF rewound with "Key - File" current; FILEINFO's "File No"
// current; catalogued sealed.
LeafWalkEnd WalkXrefLeaves(PurgeView& view, PassCounts& counts, const NumberSet& catalogued,
                           NumberSet& keyNos, bool& keyNosExact);

}  // namespace maintenance
