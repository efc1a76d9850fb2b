// The five catalogue tables as ferrowdb knows them: names and file names,
// and how to construct each one with its JSON mapping.
//
// OpenTable constructs the catalogue's own table class (so keys and record
// layouts are exactly those of the program) behind a small interface that
// the commands use without knowing which table they hold. The returned
// object owns the table; destroying it closes the table's files, writing
// back every cached index node.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/Table.h"

namespace ferrowdb {

enum class TableId { kControl, kFileInfo, kKeyword, kXref, kMatch };

struct TableSchema {
  TableId id;
  const char* name;  // "FILEINFO"
  const char* dataFileName;
  const char* indexFileName;
  int16_t recordLength;
};

// In the order the program constructs them.
std::span<const TableSchema> AllTables();
// Matches without regard to case; nullptr for an unknown name.
const TableSchema* FindTable(std::string_view name);

class OpenedTable {
 public:
  virtual ~OpenedTable() = default;
  virtual store::Table& Get() = 0;
  // The record buffer as JSON (without "_rec").
  virtual nlohmann::ordered_json ToJson() = 0;
  // Clears the buffer and fills it from the object; the first problem met,
  // or an empty string.
  virtual std::string FromJson(const nlohmann::ordered_json& object) = 0;
};

// The key length of each of the table's indexes, in index order.
std::vector<int16_t> KeyLengths(TableId id);

// Constructs the table in the current directory (creating missing files,
// as the program does).
std::unique_ptr<OpenedTable> OpenTable(TableId id);

}  // namespace ferrowdb
