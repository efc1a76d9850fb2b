// A table whose record buffer is one of the catalogue's record types: the
// record's fields are members of the table, its image is read and written by
// the record's Decode and Encode, and its indexes are a list of descriptions
// (name, key length, key builder) that the table's type gives.
//
// The catalogue's five tables are this with their own file names and index
// lists; each owns its record buffer as a base, and the files as any Table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "store/Table.h"

namespace catalogue {

// One index of a record type: its name in the index file, the length of its
// key, and how the key is built from the record.
template <class Record>
struct IndexDescription {
  const char* name;
  int16_t keyLength;
  void (*build)(const Record& record, std::span<uint8_t> key);
};

// Adapts a record's key builder, which takes a key of fixed length, to an
// index description.
template <class Record, size_t N, void (Record::*Builder)(std::span<uint8_t, N>) const>
void BuildFixedKey(const Record& record, std::span<uint8_t> key) {
  (record.*Builder)(key.template first<N>());
}

template <class Record>
class RecordTable : public store::Table, public Record {
 public:
  using Indexes = std::span<const IndexDescription<Record>>;

 protected:
  // Opens the data file, then the index file with one index per
  // description. The descriptions must outlive the table (they are static).
  RecordTable(const char* dataFileName, const char* indexFileName, Indexes indexes,
              int16_t openMode)
      : Table(dataFileName, Record::kLength), Record{}, indexes_(indexes) {
    std::vector<store::IndexSpec> specs;
    for (const IndexDescription<Record>& index : indexes)
      specs.push_back({index.name, index.keyLength});
    AttachIndexes(indexFileName, std::move(specs), openMode);
  }

  void LoadFields(std::span<const uint8_t> image) override { this->Decode(image); }
  void StoreFields(std::span<uint8_t> image) const override { this->Encode(image); }
  void BuildKey(int16_t indexNo, store::RecordNo) override {
    if (indexNo < 0 || static_cast<size_t>(indexNo) >= indexes_.size()) return;
    indexes_[indexNo].build(*this, KeyBuffer());
  }

 private:
  Indexes indexes_;
};

}  // namespace catalogue
