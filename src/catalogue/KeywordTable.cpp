/*
 * Opens the keyword data file around a zeroed record, attaches its one index, and hands image and
 * key requests to the record's own functions.
 */
#include "catalogue/KeywordTable.h"

namespace catalogue {

KeywordTable::KeywordTable(int16_t openMode) : Table(kDataFileName, kLength), KeywordRecord{} {
  AttachIndexes(kIndexFileName, {{kNameIndexName, kNameKeyLength}}, openMode);
}

void KeywordTable::LoadFields(std::span<const uint8_t> image) {
  Decode(image);
}

void KeywordTable::StoreFields(std::span<uint8_t> image) const {
  Encode(image);
}

void KeywordTable::BuildKey(int16_t indexNo, store::RecordNo) {
  // Other index numbers leave the key buffer as it was.
  if (indexNo == kNameIndex) BuildNameKey(KeyBuffer().first<kNameKeyLength>());
}

}  // namespace catalogue
