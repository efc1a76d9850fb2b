/*
 * Sweeps the file's slots in blocks and builds one fixed-size key per eligible record, so that
 * Holds can compare a key in memory. held_ and keys_ are parallel arrays indexed by record number,
 * and a key counts only where its held_ byte is 1. Slots that are not live, or not reached, keep
 * 0.
 */
#include "maintenance/FileNameKeys.h"

#include <algorithm>
#include <cstring>

#include "catalogue/FileInfoTable.h"
#include "store/Bytes.h"
#include "store/DataFile.h"

namespace maintenance {

// The header writes the length as a literal; this stops the build if the record's own length
// departs from it.
static_assert(catalogue::FileInfoRecord::kNameKeyLength == 78);

FileNameKeys::FileNameKeys(catalogue::FileInfoTable& files) {
  constexpr int32_t kSlotsPerRead = 4096;
  if (!files.Usable() || !files.IsOpen()) return;
  const int32_t slots = files.SlotCount();
  if (slots < 0) return;
  const auto slotSize = static_cast<size_t>(files.SlotSize());
  // A slot is a two-byte state word followed by the record, so a smaller one could not supply all
  // the bytes to decode.
  if (slotSize < 2 + static_cast<size_t>(catalogue::FileInfoRecord::kLength)) return;
  held_.assign(static_cast<size_t>(slots), 0);
  keys_.resize(static_cast<size_t>(slots) * kKeyLength);
  std::vector<uint8_t> read(static_cast<size_t>(std::min(kSlotsPerRead, slots)) * slotSize);
  catalogue::FileInfoRecord record;
  for (store::RecordNo r = 0; r < slots;) {
    const int32_t wanted = std::min(kSlotsPerRead, slots - r);
    const int32_t got =
        files.ReadSlots(r, std::span(read).first(static_cast<size_t>(wanted) * slotSize));
    if (got < 0) {
      // Drops the keys gathered so far, so Holds answers false for every record after a failed
      // read.
      held_.clear();
      keys_.clear();
      return;
    }
    for (int32_t i = 0; i < got; ++i) {
      const std::span<const uint8_t> slot(read.data() + static_cast<size_t>(i) * slotSize,
                                          slotSize);
      if (store::bytes::GetU16(slot, 0) != store::DataFile::kLiveSlot) continue;
      record.Decode(slot.subspan(2));
      // A field without its NUL is read past its end by the text routines:
      // such a record is loaded and decided on as it stands.
      if (!std::memchr(record.FileName, '\0', sizeof record.FileName) ||
          !std::memchr(record.Directory, '\0', sizeof record.Directory)) {
        continue;
      }
      // For r = 4096 and i = 3 this is slot 4099, whose key starts at byte 4099 * 78 = 319722.
      const auto at = static_cast<size_t>(r + i);
      record.BuildNameKey(
          std::span<uint8_t, kKeyLength>(keys_.data() + at * kKeyLength, kKeyLength));
      held_[at] = 1;
    }
    if (got < wanted) break;  // the end of the file
    r += got;
  }
  usable_ = true;
}

bool FileNameKeys::Holds(store::RecordNo r, std::span<const uint8_t> key) const {
  if (r < 0 || static_cast<size_t>(r) >= held_.size() || !held_[static_cast<size_t>(r)]) {
    return false;
  }
  // The size test comes first because memcmp reads kKeyLength bytes from key.
  return key.size() == kKeyLength && std::memcmp(keys_.data() + static_cast<size_t>(r) * kKeyLength,
                                                 key.data(), kKeyLength) == 0;
}

}  // namespace maintenance
