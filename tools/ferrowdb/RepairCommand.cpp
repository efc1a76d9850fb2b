// ferrowdb repair: makes a catalogue the program refuses to open open again.
//
// For each table (or the one named): the data file is mended as the store
// mends it at open, and its free list rebuilt from the slots' status words;
// the index file is deleted and the table constructed, which rebuilds its
// indexes with a DuplicateSink installed, so each record whose key an
// earlier record already holds is appended to TABLE.DUP.jsonl (one JSON
// object per line, as dump prints it) and then taken out of the data file.
// The moved records can be edited and loaded again with ferrowdb load.
#include <fstream>
#include <ostream>

#include "catalogue/ControlTable.h"
#include "catalogue/FileInfoTable.h"
#include "catalogue/KeywordTable.h"
#include "catalogue/MatchTable.h"
#include "catalogue/XrefTable.h"
#include "ferrowdb/Commands.h"
#include "ferrowdb/JsonFields.h"
#include "ferrowdb/RecordJson.h"
#include "ferrowdb/TableProbe.h"
#include "store/DataFileRepair.h"
#include "store/DuplicateSink.h"

namespace ferrowdb {
namespace {

// The record in the buffer of a table of kind id. The sink is called while
// the table is being constructed (the rebuild runs in its constructor), when
// the record's fields already exist but the table's own class does not yet:
// hence the cast to the record type, not to the table class.
nlohmann::ordered_json RecordOf(TableId id, store::Table& table) {
  switch (id) {
    case TableId::kControl:
      return ToJson(dynamic_cast<const catalogue::SettingsRecord&>(table));
    case TableId::kFileInfo:
      return ToJson(dynamic_cast<const catalogue::FileInfoRecord&>(table));
    case TableId::kKeyword:
      return ToJson(dynamic_cast<const catalogue::KeywordRecord&>(table));
    case TableId::kXref:
      return ToJson(dynamic_cast<const catalogue::XrefRecord&>(table));
    case TableId::kMatch:
      return ToJson(dynamic_cast<const catalogue::MatchRecord&>(table));
  }
  return {};
}

class DuplicateFile : public store::DuplicateSink {
 public:
  DuplicateFile(TableId id, std::string path) : id_(id), path_(std::move(path)) {}

  store::Status SetAside(store::Table& table, int16_t) override {
    if (!out_.is_open()) out_.open(path_, std::ios::app);
    nlohmann::ordered_json line = {{kRecordMember, table.CurrentRecord()}};
    line.update(RecordOf(id_, table));
    out_ << line.dump() << "\n";
    out_.flush();  // on the disk before the record leaves the data file
    if (!out_) return store::kIoError;
    ++moved_;
    return store::kOk;
  }
  int moved() const { return moved_; }

 private:
  TableId id_;
  std::string path_;
  std::ofstream out_;
  int moved_ = 0;
};

// Mends the data file and rebuilds its free list; the lines saying what
// was done go to out.
bool MendData(const TableSchema& schema, std::ostream& out, std::ostream& err) {
  dos::FileApi& files = dos::Files();
  const dos::FileHandle h = files.Open(schema.dataFileName, dos::Share::kDenyReadWrite);
  if (h == dos::kNoHandle) {
    Complain(err, std::string(schema.dataFileName) + " cannot be opened for reading and writing");
    return false;
  }
  const int16_t slotSize = static_cast<int16_t>(schema.recordLength + 2);
  const store::DataFileFindings found = store::ExamineDataFile(h, slotSize, true);
  if (!found.Sound()) {
    for (const std::string& line :
         store::MendDataFile(h, slotSize, schema.dataFileName, found, true)) {
      out << schema.name << ": " << line << "\n";
    }
  }
  files.Close(h);
  return true;
}

int RepairTable(const TableSchema& schema, std::ostream& out, std::ostream& err) {
  const auto probe = ProbeTable(schema);
  if (const std::string* message = std::get_if<std::string>(&probe)) {
    Complain(err, *message);
    return kExitError;
  }
  const TableFiles& files = std::get<TableFiles>(probe);
  if (!files.dataExists) return kExitOk;
  if (files.dataWrongLength) {
    Complain(err, std::string(schema.dataFileName) +
                      " was written for another record length; it cannot be repaired");
    return kExitError;
  }
  if (!MendData(schema, out, err)) return kExitError;
  if (files.index != IndexFileState::kMissing && dos::Files().Delete(schema.indexFileName) != 0) {
    Complain(err, std::string(schema.indexFileName) + " cannot be deleted");
    return kExitError;
  }
  const std::string dupName = std::string(schema.name) + ".DUP.jsonl";
  DuplicateFile sink(schema.id, dupName);
  store::SetDuplicateSink(&sink);
  {
    const auto opened = OpenTable(schema.id);
    store::SetDuplicateSink(nullptr);
    if (!opened->Get().Usable()) return kExitError;  // the store has said why
  }
  if (sink.moved() > 0) {
    out << schema.name << ": moved " << sink.moved() << " record" << (sink.moved() == 1 ? "" : "s")
        << " whose keys repeat to " << dupName << "\n";
  }
  out << schema.name << ": indexes rebuilt\n";
  return kExitOk;
}

}  // namespace

int RunRepair(const Options& options, std::ostream& out, std::ostream& err) {
  std::vector<const TableSchema*> tables;
  if (options.table.empty()) {
    for (const TableSchema& schema : AllTables()) tables.push_back(&schema);
    // Refuse before anything is changed when any file is held.
    const auto probe = ProbeAllTables();
    if (const std::string* message = std::get_if<std::string>(&probe)) {
      Complain(err, *message);
      return kExitError;
    }
  } else {
    const TableSchema* schema = FindTable(options.table);
    if (!schema) {
      Complain(err,
               "unknown table " + options.table + " (CONTROL, FILEINFO, KEYWORD, XREF or MATCH)");
      return kExitError;
    }
    tables.push_back(schema);
  }
  int result = kExitOk;
  for (const TableSchema* schema : tables) {
    const int r = RepairTable(*schema, out, err);
    if (r > result) result = r;
  }
  return result;
}

}  // namespace ferrowdb
