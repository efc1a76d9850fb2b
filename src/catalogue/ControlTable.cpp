/*
 * Joins the settings record to the table store: slot images pass through the record's Decode and
 * Encode, and the key is built from the fields currently loaded.
 */
#include "catalogue/ControlTable.h"

namespace catalogue {

ControlTable::ControlTable(int16_t openMode) : Table(kDataFileName, kLength), SettingsRecord{} {
  AttachIndexes(kIndexFileName, {{kKeyIndexName, kKeyLength}}, openMode);
}

void ControlTable::LoadFields(std::span<const uint8_t> image) {
  Decode(image);
}

void ControlTable::StoreFields(std::span<uint8_t> image) const {
  Encode(image);
}

// Other index numbers leave the key buffer untouched.
void ControlTable::BuildKey(int16_t indexNo, store::RecordNo) {
  if (indexNo == kKeyIndex) BuildIndexKey(KeyBuffer().first<kKeyLength>());
}

}  // namespace catalogue
