/*
 * Takes the live records from a walk of the data file in physical order as the reference, then
 * tests each index against that set. An index is first walked into a list of copied entries, these
 * are compared with the records they name, and last each key is looked up again with Find.
 */
#include "store/IndexCheck.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>

namespace store {
namespace {

struct Entry {
  std::vector<uint8_t> key;
  RecordNo record;
};

// Joins the counts that are not zero with semicolons, the entry total first: "9 entries for 10
// records; 1 entries out of key order".
std::string Describe(const IndexVerdict& v) {
  std::string d;
  auto add = [&d](int32_t n, const char* what) {
    if (n == 0) return;
    if (!d.empty()) d += "; ";
    d += std::to_string(n) + " " + what;
  };
  if (v.entries != v.records) {
    d = std::to_string(v.entries) + " entries for " + std::to_string(v.records) + " records";
  }
  add(v.wrongKeys, "entries with a key that is not their record's");
  add(v.deadRecords, "entries naming no live record");
  add(v.repeatedRecords, "entries naming a record already named");
  add(v.orderFaults, "entries out of key order");
  add(v.hiddenEntries, "entries that Find does not reach");
  return d;
}

}  // namespace

std::vector<IndexVerdict> CheckIndexes(Table& table) {
  std::vector<IndexVerdict> verdicts;
  if (!table.Usable() || !table.IsOpen()) return verdicts;

  std::unordered_set<RecordNo> live;
  (void)table.SelectIndexNo(Table::kPhysicalOrder);
  table.Rewind();
  while (table.Next() == kOk) live.insert(table.CurrentRecord());
  const auto records = static_cast<int32_t>(live.size());

  for (int16_t k = 0; k < table.IndexCount(); ++k) {
    IndexVerdict v;
    v.indexNo = k;
    v.name = table.IndexName(k);
    v.records = records;
    IndexFile& index = table.Index(k);
    const size_t length = static_cast<size_t>(index.KeyLength());

    // Walk first, then look each entry up: Find moves the walk's cursor.
    // A chain that runs far past the record count loops; stop it there.
    const int64_t limit = 2 * static_cast<int64_t>(records) + 1000;
    // With 10 records the limit is 1020, so a looping chain is left at entry 1021.
    std::vector<Entry> entries;
    index.Rewind();
    for (RecordNo r = index.Next(); r != kNone; r = index.Next()) {
      const auto key = index.CursorKey();
      // The key is copied because CursorKey points into the index's node, which a step to the next
      // leaf overwrites.
      entries.push_back({std::vector<uint8_t>(key.begin(), key.end()), r});
      if (static_cast<int64_t>(entries.size()) > limit) break;
    }
    v.entries = static_cast<int32_t>(entries.size());

    std::unordered_set<RecordNo> seen;
    for (size_t i = 0; i < entries.size(); ++i) {
      const Entry& e = entries[i];
      if (i > 0 && std::memcmp(entries[i - 1].key.data(), e.key.data(), length) >= 0) {
        ++v.orderFaults;
      }
      if (!seen.insert(e.record).second) ++v.repeatedRecords;
      // The record has to be loaded before BuildKeyOf below can build its key for the comparison.
      if (!live.contains(e.record) || table.Read(e.record) != kOk) {
        ++v.deadRecords;
        continue;
      }
      const auto built = table.BuildKeyOf(k);
      if (std::memcmp(built.data(), e.key.data(), length) != 0) ++v.wrongKeys;
    }
    for (const Entry& e : entries) {
      if (index.Find(e.key) != e.record) ++v.hiddenEntries;
    }
    // Equal counts without dead or repeated entries mean that each live record is named exactly
    // once.
    v.ok = v.entries == v.records && v.wrongKeys == 0 && v.deadRecords == 0 &&
           v.repeatedRecords == 0 && v.orderFaults == 0 && v.hiddenEntries == 0;
    v.detail = v.ok ? std::string() : Describe(v);
    verdicts.push_back(std::move(v));
  }

  (void)table.SelectIndexNo(0);
  table.Rewind();
  return verdicts;
}

}  // namespace store
