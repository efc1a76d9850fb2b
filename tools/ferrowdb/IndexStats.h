// Size and shape of one index, for the summary.
//
// Walks the index through its own navigation (first leaf to last) and
// descends from the root along the first entries; both walks are bounded
// by the store (no longer than the file has nodes), and what stopped one
// early is said. Reads only (a damaged file is marked for a rebuild). The index's
// node and cursor are left wherever the walk ended.
#pragma once

#include <cstdint>
#include <string>

#include "store/IndexFile.h"

namespace ferrowdb {

struct IndexStats {
  int32_t entries = 0;
  int16_t depth = 0;  // levels from the root to the leaves; 1 for a lone leaf
  // What stopped a walk (a node outside the file, a leaf chain that loops),
  // empty when both walks ended where they should.
  std::string damage;
};

IndexStats MeasureIndex(store::IndexFile& index);

}  // namespace ferrowdb
