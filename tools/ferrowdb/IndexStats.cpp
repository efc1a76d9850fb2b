#include "ferrowdb/IndexStats.h"

namespace ferrowdb {

IndexStats MeasureIndex(store::IndexFile& index) {
  IndexStats stats;
  index.Rewind();
  while (index.Next() != store::kNone) ++stats.entries;

  // A damaged branch could point in a circle; no sound tree is that deep.
  int32_t node = index.Root();
  while (stats.depth < store::IndexFile::kMaxDepth && index.LoadNode(node) == store::kOk) {
    ++stats.depth;
    if (index.Node().IsLeaf() || index.Node().Count() == 0) break;
    node = index.Node().Pointer(0);
  }
  index.Rewind();
  return stats;
}

}  // namespace ferrowdb
