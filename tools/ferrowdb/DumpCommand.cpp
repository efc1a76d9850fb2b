/*
 * Prints one table as JSON lines, one object per record, in physical order or in the order of an
 * index. The table name is resolved first, then the files are probed, then the table is opened;
 * the probe has to come first because opening rebuilds an unsound index file and so hides the
 * state reported to err. Records go to out and messages to err, so out can be fed back to load.
 */
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ostream>

#include "ferrowdb/Commands.h"
#include "ferrowdb/JsonFields.h"
#include "ferrowdb/TableProbe.h"

namespace ferrowdb {
namespace {

// The index named (in any case) or numbered by text, or -2 when none is.
int16_t FindIndex(store::Table& table, const std::string& text) {
  // Names are tried before numbers, so an index whose name is "1" wins over the index at position
  // 1.
  for (int16_t k = 0; k < table.IndexCount(); ++k) {
    const std::string& name = table.IndexName(k);
    // The size test comes first because std::equal reads as many characters of text as name has.
    if (name.size() == text.size() &&
        std::equal(name.begin(), name.end(), text.begin(),
                   [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
      return k;
    }
  }
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  // Empty text would otherwise parse as 0, and "2x" stops at the x and is refused.
  if (!text.empty() && *end == '\0' && n >= 0 && n < table.IndexCount()) {
    return static_cast<int16_t>(n);
  }
  return -2;
}

}  // namespace

int RunDump(const Options& options, std::ostream& out, std::ostream& err) {
  const TableSchema* schema = FindTable(options.table);
  if (!schema) {
    Complain(err,
             "unknown table " + options.table + " (CONTROL, FILEINFO, KEYWORD, XREF or MATCH)");
    return kExitError;
  }
  const auto probe = ProbeTable(*schema);
  if (const std::string* message = std::get_if<std::string>(&probe)) {
    Complain(err, *message);
    return kExitError;
  }
  const TableFiles files = std::get<TableFiles>(probe);
  if (!files.dataExists) {
    Complain(err, std::string("no ") + schema->name + " table here (" + schema->dataFileName +
                      " does not exist)");
    return kExitError;
  }
  const auto opened = OpenTable(schema->id);
  store::Table& table = opened->Get();
  if (!table.Usable()) return kExitError;
  if (files.index != IndexFileState::kSound) {
    Complain(err, std::string(schema->indexFileName) + " " + DescribeIndex(files) +
                      "; its indexes were rebuilt");
  }

  // Index 0 is the default order; physical wins when an index is named as well.
  int16_t order = 0;
  if (options.physical) {
    order = store::Table::kPhysicalOrder;
  } else if (!options.index.empty()) {
    order = FindIndex(table, options.index);
    if (order == -2) {
      std::string names;
      for (int16_t k = 0; k < table.IndexCount(); ++k) {
        names += (k ? ", \"" : "\"") + table.IndexName(k) + "\"";
      }
      Complain(err, std::string(schema->name) + " has no index " + options.index + " (it has " +
                        names + ")");
      return kExitError;
    }
  }
  // The order must be selected before Rewind, which positions the walk that Next then follows.
  if (table.SelectIndexNo(order) != store::kOk) return kExitError;
  table.Rewind();
  while (table.Next() == store::kOk) {
    // The record number goes in first because ordered_json keeps insertion order; update appends
    // the fields behind it.
    nlohmann::ordered_json line = {{kRecordMember, table.CurrentRecord()}};
    line.update(opened->ToJson());
    out << line.dump() << "\n";
  }
  return kExitOk;
}

}  // namespace ferrowdb
