#include <ostream>

#include "ferrowdb/Commands.h"
#include "ferrowdb/TableProbe.h"
#include "store/DataFileRepair.h"
#include "store/IndexCheck.h"

namespace ferrowdb {

int RunCheck(std::ostream& out, std::ostream& err) {
  bool allAgree = true;
  bool anyTable = false;
  const auto probe = ProbeAllTables(true);
  if (const std::string* message = std::get_if<std::string>(&probe)) {
    Complain(err, *message);
    return kExitError;
  }
  const std::vector<TableFiles>& all = std::get<std::vector<TableFiles>>(probe);
  for (size_t t = 0; t < all.size(); ++t) {
    const TableSchema& schema = AllTables()[t];
    const TableFiles& files = all[t];
    if (!files.dataExists) continue;
    anyTable = true;
    if (files.dataWrongLength) {
      out << schema.name << ": " << schema.dataFileName
          << " was written for another record length: DAMAGED\n";
      allAgree = false;
      continue;
    }
    // Opening the table would mend the data file (and rebuild its indexes),
    // so what is wrong with it is reported as found and the indexes are
    // left for after the mend.
    if (!files.data.Sound()) {
      const bool mendedAtOpen = files.data.tornBytes != 0 || !files.data.headSound;
      for (const std::string& line : store::DescribeFindings(schema.dataFileName, files.data)) {
        out << schema.name << ": " << line << ": DAMAGED ("
            << (mendedAtOpen ? "Ferrow mends it when it next opens the table; "
                             : "Ferrow works around it; ")
            << "ferrowdb repair mends it now)\n";
      }
      allAgree = false;
      if (mendedAtOpen) continue;
    }
    // Constructing the table would rebuild these index files and so hide
    // what is wrong with them; report them as found instead.
    if (files.index == IndexFileState::kMissing) {
      out << schema.name << ": " << schema.indexFileName
          << " is missing; Ferrow rebuilds it when it next opens the table\n";
      continue;
    }
    if (files.index != IndexFileState::kSound) {
      out << schema.name << ": " << schema.indexFileName << " " << DescribeIndex(files)
          << ": DAMAGED (Ferrow rebuilds it when it next opens the table)\n";
      allAgree = false;
      continue;
    }
    const auto opened = OpenTable(schema.id);
    store::Table& table = opened->Get();
    if (!table.Usable()) return kExitError;
    for (const store::IndexVerdict& v : store::CheckIndexes(table)) {
      out << schema.name << " index " << v.indexNo << " \"" << v.name << "\": ";
      if (v.ok) {
        out << "ok, entries " << v.entries << ", records " << v.records << "\n";
      } else {
        out << "DISAGREES: " << v.detail << "\n";
        allAgree = false;
      }
    }
  }
  if (!anyTable) out << "no catalogue tables here\n";
  return allAgree ? kExitOk : kExitRefused;
}

}  // namespace ferrowdb
