/*
 * Opens the match data file around a zeroed record, attaches its two indexes, and serves load,
 * store and key requests from that record.
 */
#include "catalogue/MatchTable.h"

namespace catalogue {

MatchTable::MatchTable(int16_t openMode) : Table(kDataFileName, kLength), MatchRecord{} {
  // Listed in the order of kFileNoIndex (0) and kFileNameIndex (1), the numbers BuildKey switches
  // on.
  AttachIndexes(kIndexFileName,
                {{kFileNoIndexName, kFileNoKeyLength}, {kFileNameIndexName, kNameKeyLength}},
                openMode);
}

void MatchTable::LoadFields(std::span<const uint8_t> image) {
  Decode(image);
}

void MatchTable::StoreFields(std::span<uint8_t> image) const {
  Encode(image);
}

// Uses the fields as they stand, not the record number; an unknown index leaves the buffer alone.
void MatchTable::BuildKey(int16_t indexNo, store::RecordNo) {
  const std::span<uint8_t> key = KeyBuffer();
  switch (indexNo) {
    case kFileNoIndex:
      BuildFileNoKey(key.first<kFileNoKeyLength>());
      break;
    case kFileNameIndex:
      BuildNameKey(key.first<kNameKeyLength>());
      break;
    default:
      break;
  }
}

}  // namespace catalogue
