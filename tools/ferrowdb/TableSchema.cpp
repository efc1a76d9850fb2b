/*
 * Ties each table id to its name, file names and record length in one constant array, and to its
 * concrete catalogue class in two switches. Listing and lookup read the array only and open
 * nothing; OpenTable constructs the class inside a template wrapper, which hands it out as a plain
 * store::Table and converts its record buffer to and from JSON. A new table needs a row in the
 * array and a case in both switches.
 */
#include "ferrowdb/TableSchema.h"

#include <strings.h>

#include "catalogue/ControlTable.h"
#include "catalogue/FileInfoTable.h"
#include "catalogue/KeywordTable.h"
#include "catalogue/MatchTable.h"
#include "catalogue/XrefTable.h"
#include "ferrowdb/RecordJson.h"

namespace ferrowdb {
namespace {

using catalogue::ControlTable;
using catalogue::FileInfoTable;
using catalogue::KeywordTable;
using catalogue::MatchTable;
using catalogue::XrefTable;

// Static storage, so the span from AllTables() and the pointers from FindTable() stay valid for
// the whole run.
constexpr TableSchema kTables[] = {
    {TableId::kControl, "CONTROL", ControlTable::kDataFileName, ControlTable::kIndexFileName,
     ControlTable::kLength},
    {TableId::kFileInfo, "FILEINFO", FileInfoTable::kDataFileName, FileInfoTable::kIndexFileName,
     FileInfoTable::kLength},
    {TableId::kKeyword, "KEYWORD", KeywordTable::kDataFileName, KeywordTable::kIndexFileName,
     KeywordTable::kLength},
    {TableId::kXref, "XREF", XrefTable::kDataFileName, XrefTable::kIndexFileName,
     XrefTable::kLength},
    {TableId::kMatch, "MATCH", MatchTable::kDataFileName, MatchTable::kIndexFileName,
     MatchTable::kLength},
};

// Record is the table's record base, which picks the JSON mapping.
template <typename T, typename Record>
class Opened : public OpenedTable {
 public:
  store::Table& Get() override { return table_; }
  nlohmann::ordered_json ToJson() override {
    // The cast to the record base selects the ToJson overload by static type.
    return ferrowdb::ToJson(static_cast<const Record&>(table_));
  }
  std::string FromJson(const nlohmann::ordered_json& object) override {
    // The buffer outlives each call, so without this a field the new object leaves unset would
    // keep the previous record's value.
    table_.Clear();
    return ferrowdb::FromJson(object, static_cast<Record&>(table_));
  }

 private:
  T table_{store::kStayOpen};
};

}  // namespace

std::span<const TableSchema> AllTables() {
  return kTables;
}

const TableSchema* FindTable(std::string_view name) {
  for (const TableSchema& t : kTables) {
    // Comparing lengths first rules out prefixes: "key" has 3 characters against 7 in "KEYWORD",
    // while strncasecmp over 3 alone would match. An empty name would likewise match the first
    // row.
    if (name.size() == std::string_view(t.name).size() &&
        strncasecmp(name.data(), t.name, name.size()) == 0) {
      return &t;
    }
  }
  return nullptr;
}

template <typename T>
std::vector<int16_t> KeyLengthsOf() {
  std::vector<int16_t> lengths;
  for (const auto& index : T::kIndexes) lengths.push_back(index.keyLength);
  return lengths;
}

std::vector<int16_t> KeyLengths(TableId id) {
  switch (id) {
    case TableId::kControl:
      return KeyLengthsOf<ControlTable>();
    case TableId::kFileInfo:
      return KeyLengthsOf<FileInfoTable>();
    case TableId::kKeyword:
      return KeyLengthsOf<KeywordTable>();
    case TableId::kXref:
      return KeyLengthsOf<XrefTable>();
    case TableId::kMatch:
      return KeyLengthsOf<MatchTable>();
  }
  return {};
}

std::unique_ptr<OpenedTable> OpenTable(TableId id) {
  switch (id) {
    case TableId::kControl:
      return std::make_unique<Opened<ControlTable, catalogue::SettingsRecord>>();
    case TableId::kFileInfo:
      return std::make_unique<Opened<FileInfoTable, catalogue::FileInfoRecord>>();
    case TableId::kKeyword:
      return std::make_unique<Opened<KeywordTable, catalogue::KeywordRecord>>();
    case TableId::kXref:
      return std::make_unique<Opened<XrefTable, catalogue::XrefRecord>>();
    case TableId::kMatch:
      return std::make_unique<Opened<MatchTable, catalogue::MatchRecord>>();
  }
  // Reached only when id holds none of the enumerators.
  return nullptr;
}

}  // namespace ferrowdb
