/*
 * Prints record and slot counts for each table, then the size and depth of its indexes. All tables
 * are probed before any is opened, so a file that cannot be opened ends the run before anything is
 * printed. Damage found while measuring an index is noted and the run goes on, showing only in the
 * exit code.
 */
#include <ostream>

#include "ferrowdb/Commands.h"
#include "ferrowdb/IndexStats.h"
#include "ferrowdb/TableProbe.h"

namespace ferrowdb {

int RunSummary(std::ostream& out, std::ostream& err) {
  const auto probe = ProbeAllTables();
  if (const std::string* message = std::get_if<std::string>(&probe)) {
    Complain(err, *message);
    return kExitError;
  }
  const std::vector<TableFiles>& all = std::get<std::vector<TableFiles>>(probe);
  bool damaged = false;
  for (size_t t = 0; t < all.size(); ++t) {
    // The probe results stand in the order of AllTables, so t picks the schema that belongs to
    // files.
    const TableSchema& schema = AllTables()[t];
    const TableFiles& files = all[t];
    if (!files.dataExists) {
      out << schema.name << ": no data file\n";
      continue;
    }
    const auto opened = OpenTable(schema.id);
    store::Table& table = opened->Get();
    if (!table.Usable()) return kExitError;  // the store has said why
    // The state is the one probed before the table was opened.
    if (files.index != IndexFileState::kSound) {
      Complain(err, std::string(schema.indexFileName) + " " + DescribeIndex(files) +
                        "; its indexes were rebuilt");
    }
    const int32_t slots = table.SlotCount();
    int32_t freeSlots = 0;
    for (int32_t n = 0; n < slots; ++n) {
      freeSlots += table.SlotStatus(n) == store::DataFile::kFreeSlot ? 1 : 0;
    }
    // Live records are the slots not marked free: 10 slots with 3 free give 7.
    out << schema.name << ": live records " << (slots - freeSlots) << ", free slots " << freeSlots
        << "\n";
    for (int16_t k = 0; k < table.IndexCount(); ++k) {
      const IndexStats stats = MeasureIndex(table.Index(k));
      out << "  index " << k << " \"" << table.IndexName(k) << "\": entries " << stats.entries
          << ", depth " << stats.depth;
      if (!stats.damage.empty()) {
        out << ": DAMAGED: " << stats.damage
            << " (Ferrow rebuilds it when it next opens the table)";
        damaged = true;
      }
      out << "\n";
    }
  }
  return damaged ? kExitRefused : kExitOk;
}

}  // namespace ferrowdb
