// The two steps of asking the processor for a cached index node ahead of
// its use, each taken a while before the next one reads what it asked for:
// where the block cache finds the node, then the node's bytes and the
// cache's bookkeeping for it. A plain value; nothing is owned.
#pragma once

namespace store {

enum class PrefetchStage { kWhere, kBytes };

}  // namespace store
