// Size and shape of one index, for the summary.
//
// Walks the index through its own navigation (first leaf to last) and
// descends from the root along the first entries; only reads. The index's
// node and cursor are left wherever the walk ended.
#pragma once

#include <cstdint>

#include "store/IndexFile.h"

namespace ferrowdb {

struct IndexStats {
  int32_t entries = 0;
  int16_t depth = 0;  // levels from the root to the leaves; 1 for a lone leaf
};

IndexStats MeasureIndex(store::IndexFile& index);

}  // namespace ferrowdb
