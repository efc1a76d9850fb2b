/*
 * Measures a data file against itself and mends what disagrees. The length gives the slot count,
 * the free-list head is tested against that count, and an optional walk compares the links with
 * the slots' status words. What is learned travels in one DataFileFindings, which DescribeFindings
 * turns into messages and MendDataFile acts on without examining again, so the file must not
 * change in between.
 */
#include "store/DataFileRepair.h"

#include <cstring>

#include "store/Bytes.h"
#include "store/DataFile.h"

namespace store {
namespace {

constexpr int32_t kHeader = DataFile::kHeaderSize;

// n may equal the slot count: the result is then the end of the last whole slot, where
// MendDataFile cuts the file.
int32_t SlotOffset(int32_t n, int16_t slotSize) {
  return kHeader + n * slotSize;
}

bool ReadI32(dos::FileHandle h, int32_t offset, int32_t& value) {
  uint8_t word[4];
  if (dos::Files().ReadAt(h, word, 4, offset) != 4) return false;
  value = bytes::GetI32(word, 0);
  return true;
}

bool WriteI32(dos::FileHandle h, int32_t offset, int32_t value) {
  uint8_t word[4];
  bytes::PutI32(word, 0, value);
  return dos::Files().WriteAt(h, word, 4, offset) == 4;
}

// The status word of every slot, read a large block at a time.
std::vector<uint16_t> ReadStatusWords(dos::FileHandle h, int16_t slotSize, int32_t slots) {
  std::vector<uint16_t> status(static_cast<size_t>(slots), 0);
  const int32_t perBlock = std::max<int32_t>(1, (256 * 1024) / slotSize);
  std::vector<uint8_t> block(static_cast<size_t>(perBlock) * slotSize);
  for (int32_t first = 0; first < slots; first += perBlock) {
    const int32_t count = std::min(perBlock, slots - first);
    const uint32_t length = static_cast<uint32_t>(count) * slotSize;
    // A short read ends the loop with the remaining words still 0; the vector keeps one word per
    // slot, so callers can index it by slot number.
    if (dos::Files().ReadAt(h, block.data(), length, SlotOffset(first, slotSize)) !=
        static_cast<int32_t>(length)) {
      break;
    }
    for (int32_t i = 0; i < count; ++i) {
      status[static_cast<size_t>(first + i)] =
          bytes::GetU16(block, static_cast<size_t>(i) * slotSize);
    }
  }
  return status;
}

// Follows the links from f.head, which the caller has found sound, and stops at the first fault,
// leaving its text in chainProblem.
void WalkChain(dos::FileHandle h, int16_t slotSize, DataFileFindings& f) {
  f.chainWalked = true;
  const std::vector<uint16_t> status = ReadStatusWords(h, slotSize, f.slots);
  for (uint16_t s : status) f.freeSlots += s == DataFile::kFreeSlot ? 1 : 0;
  std::vector<bool> seen(status.size(), false);
  int32_t at = f.head;
  auto fail = [&f](std::string what) {
    f.chainSound = false;
    f.chainProblem = std::move(what);
  };
  while (at >= 0) {
    // The range test comes first because at indexes both status and seen below.
    if (at >= f.slots)
      return fail("the free list names slot " + std::to_string(at) + ", past the file's " +
                  std::to_string(f.slots) + " slots");
    if (status[static_cast<size_t>(at)] != DataFile::kFreeSlot) {
      return fail("the free list names slot " + std::to_string(at) + ", which holds a record");
    }
    // Each pass marks a new slot, so even a circular list ends after at most f.slots passes.
    if (seen[static_cast<size_t>(at)]) {
      return fail("the free list comes back to slot " + std::to_string(at));
    }
    seen[static_cast<size_t>(at)] = true;
    ++f.chainLength;
    int32_t link = 0;
    if (!ReadI32(h, SlotOffset(at, slotSize) + 2, link)) {
      return fail("the link of free slot " + std::to_string(at) + " cannot be read");
    }
    at = link;
  }
  // Any negative link ends the walk, so its value is checked here: with 5 slots the end mark is ~5
  // = -6, while an end of -5 would count 4 and fail.
  if (~at != f.slots) {
    return fail("the free list ends with a count of " + std::to_string(~at) +
                " slots, the file holds " + std::to_string(f.slots));
  }
  // Free slots that no link leads to are invisible to the walk; only the separate count of status
  // words shows them.
  if (f.chainLength != f.freeSlots) {
    fail("the free list reaches " + std::to_string(f.chainLength) + " of the " +
         std::to_string(f.freeSlots) + " free slots");
  }
}

}  // namespace

// slotSize must be positive, since it divides the length. With 100-byte slots, 1050 bytes after
// the header give 10 slots and 50 torn bytes.
DataFileFindings ExamineDataFile(dos::FileHandle h, int16_t slotSize, bool walkChain) {
  DataFileFindings f;
  f.length = std::max<int32_t>(0, dos::Files().Length(h));
  if (f.length > kHeader) {
    f.slots = (f.length - kHeader) / slotSize;
    f.tornBytes = (f.length - kHeader) % slotSize;
  }
  if (!ReadI32(h, DataFile::kFreeHeadOffset, f.head)) {
    f.head = 0;
    f.headSound = false;
  } else if (f.head < 0) {
    f.headSound = ~f.head == f.slots;
  } else {
    uint8_t word[2] = {0, 0};
    f.headSound = f.head < f.slots &&
                  dos::Files().ReadAt(h, word, 2, SlotOffset(f.head, slotSize)) == 2 &&
                  bytes::GetU16(word, 0) == DataFile::kFreeSlot;
  }
  if (walkChain && f.headSound) WalkChain(h, slotSize, f);
  if (walkChain && !f.headSound) {
    // The head is wrong already; the status words still say what is free.
    f.chainWalked = true;
    for (uint16_t s : ReadStatusWords(h, slotSize, f.slots)) {
      f.freeSlots += s == DataFile::kFreeSlot ? 1 : 0;
    }
    // Marking the chain as walked and unsound is what lets MendDataFile rebuild it.
    f.chainSound = false;
    f.chainProblem = "the free list cannot be followed from its head";
  }
  return f;
}

std::vector<std::string> DescribeFindings(const std::string& name, const DataFileFindings& f) {
  std::vector<std::string> lines;
  if (f.tornBytes) {
    lines.push_back(name + ": a torn record of " + std::to_string(f.tornBytes) +
                    " bytes at the end (the file is not a whole number of slots)");
  }
  if (!f.headSound) {
    if (f.head < 0) {
      lines.push_back(name + ": the header counts " + std::to_string(~f.head) +
                      " slots, the file holds " + std::to_string(f.slots));
    } else {
      lines.push_back(name + ": the free list's head names slot " + std::to_string(f.head) +
                      ", which is not a free slot of the file's " + std::to_string(f.slots));
    }
  } else if (!f.chainSound) {
    lines.push_back(name + ": " + f.chainProblem);
  }
  return lines;
}

// Works from the file's end to its header: cut the tail, relink the free slots, write the head
// last. A refused cut does not stop the rest, because f.slots counts whole slots only.
std::vector<std::string> MendDataFile(dos::FileHandle h, int16_t slotSize, const std::string& name,
                                      const DataFileFindings& f, bool rebuildChain) {
  std::vector<std::string> done;
  dos::FileApi& files = dos::Files();
  if (f.tornBytes) {
    const int32_t keep = SlotOffset(f.slots, slotSize);
    if (files.Truncate(h, keep) == 0) {
      done.push_back(name + ": cut off a torn record of " + std::to_string(f.tornBytes) +
                     " bytes at the end");
    } else {
      done.push_back(name +
                     ": could not cut off its torn end: " + std::strerror(files.LastSystemError()));
    }
  }
  const bool chain = rebuildChain && f.chainWalked && !f.chainSound;
  if (!chain && f.headSound) return done;
  // The complement of the slot count stands for an empty list: it is the final head when nothing
  // is rebuilt, else the link of the bottom slot.
  int32_t head = ~f.slots;
  int32_t chained = 0;
  if (chain) {
    // Chain every free slot, highest first so the lowest ends on top.
    const std::vector<uint16_t> status = ReadStatusWords(h, slotSize, f.slots);
    // With 5 slots of which 1 and 3 are free, slot 3 gets the link -6, slot 1 gets the link 3, and
    // the head becomes 1.
    for (int32_t n = f.slots - 1; n >= 0; --n) {
      if (status[static_cast<size_t>(n)] != DataFile::kFreeSlot) continue;
      if (!WriteI32(h, SlotOffset(n, slotSize) + 2, head)) {
        done.push_back(
            name + ": could not rebuild its free list: " + std::strerror(files.LastSystemError()));
        // The header is not written after a failed link, so the old head stays.
        return done;
      }
      head = n;
      ++chained;
    }
  }
  if (!WriteI32(h, DataFile::kFreeHeadOffset, head)) {
    done.push_back(name +
                   ": could not set its header right: " + std::strerror(files.LastSystemError()));
  } else if (chain) {
    done.push_back(name + ": rebuilt its free list from its " + std::to_string(chained) +
                   " free slots");
  } else {
    done.push_back(name + ": set its header right (" + std::to_string(f.slots) +
                   " slots, the free slots it named given up)");
  }
  return done;
}

}  // namespace store
