/*
 * Connects the file record to the table store: images are decoded into and encoded from the
 * table's own fields, and keys are built from those fields, so they must be set before a key is
 * wanted.
 */
#include "catalogue/FileInfoTable.h"

namespace catalogue {

FileInfoTable::FileInfoTable(int16_t openMode) : Table(kDataFileName, kLength), FileInfoRecord{} {
  AttachIndexes(kIndexFileName,
                {{kFileNameIndexName, kNameKeyLength}, {kFileNoIndexName, kFileNoKeyLength}},
                openMode);
}

void FileInfoTable::LoadFields(std::span<const uint8_t> image) {
  Decode(image);
}

void FileInfoTable::StoreFields(std::span<uint8_t> image) const {
  Encode(image);
}

// Each builder fills just the front of the shared key buffer, 78 or 4 bytes.
void FileInfoTable::BuildKey(int16_t indexNo, store::RecordNo) {
  const std::span<uint8_t> key = KeyBuffer();
  switch (indexNo) {
    case kFileNameIndex:
      BuildNameKey(key.first<kNameKeyLength>());
      break;
    case kFileNoIndex:
      BuildFileNoKey(key.first<kFileNoKeyLength>());
      break;
    default:
      break;
  }
}

}  // namespace catalogue
