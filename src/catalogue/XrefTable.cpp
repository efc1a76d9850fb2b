/*
 * Opens the link data file around a zeroed record, attaches its one index, and passes image and
 * key requests on to the record.
 */
#include "catalogue/XrefTable.h"

namespace catalogue {

XrefTable::XrefTable(int16_t openMode) : Table(kDataFileName, kLength), XrefRecord{} {
  AttachIndexes(kIndexFileName, {{kKeyFileIndexName, kKeyFileKeyLength}}, openMode);
}

void XrefTable::LoadFields(std::span<const uint8_t> image) {
  Decode(image);
}

void XrefTable::StoreFields(std::span<uint8_t> image) const {
  Encode(image);
}

void XrefTable::BuildKey(int16_t indexNo, store::RecordNo) {
  // The key is built from the current fields; other index numbers change nothing.
  if (indexNo == kKeyFileIndex) BuildKeyFileKey(KeyBuffer().first<kKeyFileKeyLength>());
}

}  // namespace catalogue
