// The check an index file passes before a table trusts it.
//
// An index file whose slot size is right and whose dirty mark is clear can
// still be damaged: cut short, its header counting nodes it does not have,
// a root, first-leaf or free pointer outside the file, a node with more
// entries than fit, a descent that loops. Any of these would make every
// later Add or walk fail or run on without end, so a table rebuilds such a
// file from its data file at construction, as it does a missing one. The
// check reads the header and the nodes on the way from each root down its
// first entries to the first leaf (the walks an open makes), nothing more;
// it only reads, through the dos::Files() seam, on a handle the caller owns
// and whose bytes are not in the block cache.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "dos/FileApi.h"

namespace store {

// Empty when the file is sound for indexes of these key lengths (index k
// has keyLengths[k]); otherwise one phrase saying what is wrong ("the root
// of index 1 lies outside the file's 3 nodes").
std::string CheckIndexFile(dos::FileHandle h, std::span<const int16_t> keyLengths);

}  // namespace store
