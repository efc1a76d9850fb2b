// The "File Name" key of every FILEINFO record, by record number, from one
// sweep of FILEINFO.DTA in slot order (a few thousand slots per read). The
// purge's first pass walks the index in "File Name" order and takes a
// record's FileName and Directory from the entry it is on instead of
// loading the record, wherever the entry is the one that record's own
// fields give.
//
// Owns its copies; the table is only read while it is constructed (its
// current record and buffer are left alone).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "store/Status.h"

namespace catalogue {
class FileInfoTable;
}

namespace maintenance {

class FileNameKeys {
 public:
  explicit FileNameKeys(catalogue::FileInfoTable& files);

  // False when the sweep could not read the file: nothing is held then.
  bool Usable() const { return usable_; }

  // Whether record r was live at the sweep, its FileName and Directory
  // each end with a NUL within their fields, and the "File Name" key its
  // fields give is key. The key's two texts are then the record's fields
  // as Next would load them.
  bool Holds(store::RecordNo r, std::span<const uint8_t> key) const;

 private:
  static constexpr size_t kKeyLength = 78;  // FileInfoRecord::kNameKeyLength

  bool usable_ = false;
  std::vector<uint8_t> held_;  // per slot: 1 when keys_ holds its key
  std::vector<uint8_t> keys_;  // per slot, kKeyLength bytes
};

}  // namespace maintenance
