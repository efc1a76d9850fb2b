#include "ferrowdb/IndexStats.h"

namespace ferrowdb {

IndexStats MeasureIndex(store::IndexFile& index) {
  IndexStats stats;
  (void)index.TakeFailure();
  index.Rewind();
  while (index.HasNode() && index.Next() != store::kNone) ++stats.entries;
  if (index.TakeFailure() != store::kOk) stats.damage = index.FailureText();

  // A damaged branch could point in a circle; no sound tree is that deep.
  int32_t node = index.Root();
  while (stats.depth < store::IndexFile::kMaxDepth && index.LoadNode(node) == store::kOk) {
    ++stats.depth;
    if (index.Node().IsLeaf() || index.Node().Count() == 0) break;
    node = index.Node().Pointer(0);
  }
  if (index.TakeFailure() != store::kOk && stats.damage.empty()) stats.damage = index.FailureText();
  index.Rewind();
  (void)index.TakeFailure();
  return stats;
}

}  // namespace ferrowdb
