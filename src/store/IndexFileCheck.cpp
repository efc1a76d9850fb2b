/*
 * Checks an index file through its open handle and answers the first inconsistency it meets as a
 * phrase to put after a subject, or an empty string when it finds none. Length and header come
 * first, because the node count taken from the length bounds every node number read later. Then,
 * for each key length given, it follows the first pointer of each branch from the root down to a
 * leaf; nodes off that path are not read.
 */
#include "store/IndexFileCheck.h"

#include <vector>

#include "store/Bytes.h"
#include "store/DataFile.h"
#include "store/IndexFile.h"
#include "store/IndexNode.h"

namespace store {
namespace {

constexpr int32_t kNodeSize = DataFile::kHeaderSize;  // one node per 1024-byte slot

std::string Num(int32_t n) {
  return std::to_string(n);
}

// The node's status word and image, or an explanation.
std::string ReadNodeImage(dos::FileHandle h, int32_t n, int32_t nodes, std::vector<uint8_t>& slot) {
  // Node numbers come unverified from the header or a branch; this bound also keeps the offset
  // below within the file's length, so it cannot overflow.
  if (n < 0 || n >= nodes) return "lies outside the file's " + Num(nodes) + " nodes";
  if (dos::Files().ReadAt(h, slot.data(), kNodeSize, kNodeSize + n * kNodeSize) != kNodeSize) {
    return "cannot be read";
  }
  if (bytes::GetU16(slot, 0) == DataFile::kFreeSlot) return "is a free node";
  return "";
}

}  // namespace

std::string CheckIndexFile(dos::FileHandle h, std::span<const int16_t> keyLengths) {
  const int32_t length = dos::Files().Length(h);
  if (length < kNodeSize) return "it is shorter than its header";
  if ((length - kNodeSize) % kNodeSize != 0) return "it is not a whole number of nodes long";
  const int32_t nodes = (length - kNodeSize) / kNodeSize;

  std::vector<uint8_t> header(static_cast<size_t>(kNodeSize));
  if (dos::Files().ReadAt(h, header.data(), kNodeSize, 0) != kNodeSize) {
    return "its header cannot be read";
  }
  std::vector<uint8_t> slot(static_cast<size_t>(kNodeSize));
  const int32_t head = bytes::GetI32(header, DataFile::kFreeHeadOffset);
  // A negative head means no free slot and holds the complement of the node count: -4 stands for 3
  // nodes.
  if (head < 0 && ~head != nodes) {
    return "its header counts " + Num(~head) + " nodes, the file holds " + Num(nodes);
  }
  if (head >= 0) {
    if (head >= nodes) return "its free list names node " + Num(head) + ", outside the file";
    // Only the top of the free stack is looked at, and its two status bytes are enough.
    if (dos::Files().ReadAt(h, slot.data(), 2, kNodeSize + head * kNodeSize) != 2 ||
        bytes::GetU16(slot, 0) != DataFile::kFreeSlot) {
      return "its free list names node " + Num(head) + ", which is in use";
    }
  }

  for (size_t k = 0; k < keyLengths.size(); ++k) {
    const std::string index = "index " + Num(static_cast<int32_t>(k));
    const int32_t root = bytes::GetI32(header, 6 + 8 * k);
    const int32_t firstLeaf = bytes::GetI32(header, 10 + 8 * k);
    if (firstLeaf < 0 || firstLeaf >= nodes) {
      return "the first leaf of " + index + " lies outside the file's " + Num(nodes) + " nodes";
    }
    IndexNode node(keyLengths[k]);
    int32_t n = root;
    for (int16_t depth = 0;; ++depth) {
      // Pointers that form a cycle would otherwise keep the descent going forever; a leaf may be
      // at depth 31 at most.
      if (depth >= IndexFile::kMaxDepth) return "the branches of " + index + " loop";
      const std::string where = depth == 0 ? "the root of " + index : "a node of " + index;
      if (std::string problem = ReadNodeImage(h, n, nodes, slot); !problem.empty()) {
        return where + " (node " + Num(n) + ") " + problem;
      }
      node.Load(std::span<const uint8_t>(slot).subspan(2));
      if (!node.Sane()) {
        return where + " (node " + Num(n) + ") holds an entry count or kind out of range";
      }
      if (node.IsLeaf()) break;
      // Pointer(0) needs an entry. An empty leaf passes, as in an empty index.
      if (node.Count() == 0) return where + " (node " + Num(n) + ") is a branch without entries";
      n = node.Pointer(0);
    }
    if (n != firstLeaf) {
      return "the first leaf of " + index + " is node " + Num(firstLeaf) + ", its tree begins at " +
             Num(n);
    }
    if (node.Previous() != kNone) return "the first leaf of " + index + " has a leaf before it";
  }
  return "";
}

}  // namespace store
