// Consistency check of a table's indexes against its data file.
//
// For every index: the entries reached by a walk from first to last are
// counted and compared with the live records of the data file; each entry
// must name a live record, once, whose stored values build the entry's key,
// and keys must rise strictly; Find must reach every entry. Only reads the
// files, but the record buffer is overwritten: the table is left rewound
// with index 0 selected and no current record. Used by tests and by the
// ferrowdb tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/Table.h"

namespace store {

struct IndexVerdict {
  int16_t indexNo = 0;
  std::string name;
  int32_t records = 0;          // live records in the data file
  int32_t entries = 0;          // entries reached walking the index
  int32_t wrongKeys = 0;        // entries whose key is not the record's key
  int32_t deadRecords = 0;      // entries naming a free or missing slot
  int32_t repeatedRecords = 0;  // entries naming a record already seen
  int32_t orderFaults = 0;      // entries not above the one before
  int32_t hiddenEntries = 0;    // entries the walk reaches but Find does not
  bool ok = false;
  std::string detail;  // one line: what was found wrong, empty when ok
};

// One verdict per index, in index order. An unusable table gives none.
std::vector<IndexVerdict> CheckIndexes(Table& table);

}  // namespace store
