/*
 * Examines a table's data and index files without changing them and returns either the findings or
 * a message saying why a file could not be opened. A missing file is a finding, not a failure.
 * Each file is held only while it is examined, so the caller can open the table afterwards.
 * ProbeAllTables repeats this for every schema and stops at the first message.
 */
#include "ferrowdb/TableProbe.h"

#include <array>

#include "ferrowdb/LockedFile.h"
#include "store/Bytes.h"
#include "store/IndexFile.h"
#include "store/IndexFileCheck.h"

namespace ferrowdb {

std::variant<TableFiles, std::string> ProbeTable(const TableSchema& table, bool walkChain) {
  TableFiles files;
  {
    // The inner block closes the data file before the index file is opened.
    LockedFile data;
    const LockedFile::Result r = data.Open(table.dataFileName);
    if (r != LockedFile::Result::kOk && r != LockedFile::Result::kMissing) {
      return DescribeOpenFailure(table.dataFileName, r);
    }
    files.dataExists = r == LockedFile::Result::kOk;
    std::array<uint8_t, 2> slotSize{};
    // The file's first two bytes hold its slot size, the record length plus 2: a 100-byte record
    // needs 102. A file too short to read them counts as wrong length.
    files.dataWrongLength =
        files.dataExists &&
        (!data.ReadAt(0, slotSize) || store::bytes::GetU16(slotSize, 0) != table.recordLength + 2);
    // The slots are examined only when their size matches, since the examination steps through the
    // file by it.
    if (files.dataExists && !files.dataWrongLength) {
      files.data = store::ExamineDataFile(data.Handle(),
                                          static_cast<int16_t>(table.recordLength + 2), walkChain);
    }
  }
  LockedFile index;
  const LockedFile::Result r = index.Open(table.indexFileName);
  if (r == LockedFile::Result::kMissing) {
    files.index = IndexFileState::kMissing;
    return files;
  }
  if (r != LockedFile::Result::kOk) return DescribeOpenFailure(table.indexFileName, r);

  std::array<uint8_t, 2> slotSize{};
  std::array<uint8_t, 4> mark{};
  // The tests run from cheap to thorough, and the first that fails names the state. An index file
  // carries the header size as its slot size.
  if (index.Length() < store::DataFile::kHeaderSize || !index.ReadAt(0, slotSize) ||
      store::bytes::GetU16(slotSize, 0) != store::DataFile::kHeaderSize) {
    files.index = IndexFileState::kNotIndexFile;
  } else if (!index.ReadAt(store::IndexFile::kDirtyMarkOffset, mark) ||
             store::bytes::GetU32(mark, 0) != 0) {
    files.index = IndexFileState::kDirty;
  } else {
    // Only a file with a clear mark is checked in full; an empty answer means sound.
    files.indexDamage = store::CheckIndexFile(index.Handle(), KeyLengths(table.id));
    files.index = files.indexDamage.empty() ? IndexFileState::kSound : IndexFileState::kDamaged;
  }
  return files;
}

std::variant<std::vector<TableFiles>, std::string> ProbeAllTables(bool walkChain) {
  std::vector<TableFiles> all;
  for (const TableSchema& schema : AllTables()) {
    auto probe = ProbeTable(schema, walkChain);
    if (std::string* message = std::get_if<std::string>(&probe)) return std::move(*message);
    // Appended in the order of AllTables, which callers rely on to pair results with schemas.
    all.push_back(std::get<TableFiles>(probe));
  }
  return all;
}

const char* Describe(IndexFileState state) {
  switch (state) {
    case IndexFileState::kMissing:
      return "is missing";
    case IndexFileState::kSound:
      return "is sound";
    case IndexFileState::kNotIndexFile:
      return "is not an index file";
    case IndexFileState::kDirty:
      return "was not closed cleanly";
    case IndexFileState::kDamaged:
      return "is damaged";
  }
  return "";
}

std::string DescribeIndex(const TableFiles& files) {
  std::string text = Describe(files.index);
  if (files.index == IndexFileState::kDamaged) text += " (" + files.indexDamage + ")";
  return text;
}

}  // namespace ferrowdb
