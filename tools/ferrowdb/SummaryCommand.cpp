#include <ostream>

#include "ferrowdb/Commands.h"
#include "ferrowdb/IndexStats.h"
#include "ferrowdb/TableProbe.h"

namespace ferrowdb {

int RunSummary(std::ostream& out, std::ostream& err) {
  for (const TableSchema& schema : AllTables()) {
    const auto probe = ProbeTable(schema);
    if (const std::string* message = std::get_if<std::string>(&probe)) {
      Complain(err, *message);
      return kExitError;
    }
    const TableFiles files = std::get<TableFiles>(probe);
    if (!files.dataExists) {
      out << schema.name << ": no data file\n";
      continue;
    }
    const auto opened = OpenTable(schema.id);
    store::Table& table = opened->Get();
    if (!table.Usable()) return kExitError;  // the store has said why
    if (files.index != IndexFileState::kSound) {
      Complain(err, std::string(schema.indexFileName) + " " + Describe(files.index) +
                        "; its indexes were rebuilt");
    }
    const int32_t slots = table.SlotCount();
    int32_t freeSlots = 0;
    for (int32_t n = 0; n < slots; ++n) {
      freeSlots += table.SlotStatus(n) == store::DataFile::kFreeSlot ? 1 : 0;
    }
    out << schema.name << ": " << (slots - freeSlots) << " live records, " << freeSlots
        << " free slots\n";
    for (int16_t k = 0; k < table.IndexCount(); ++k) {
      const IndexStats stats = MeasureIndex(table.Index(k));
      out << "  index " << k << " \"" << table.IndexName(k) << "\": " << stats.entries
          << " entries, depth " << stats.depth << "\n";
    }
  }
  return kExitOk;
}

}  // namespace ferrowdb
