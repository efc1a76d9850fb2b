#include <algorithm>
#include <climits>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/ControlTable.h"
#include "catalogue/FileInfoTable.h"
#include "catalogue/KeywordTable.h"
#include "ferrowdb/Commands.h"
#include "ferrowdb/TableProbe.h"

namespace ferrowdb {
namespace {

using Json = nlohmann::ordered_json;

struct Line {
  int number;
  Json object;
};

// nlohmann's messages open with an exception tag that means nothing to users.
std::string WithoutTag(const std::string& what) {
  const size_t end = what.find("] ");
  return end == std::string::npos ? what : what.substr(end + 2);
}

// Which index already holds the key of the record in the buffer.
std::string HolderOf(store::Table& table) {
  for (int16_t k = 0; k < table.IndexCount(); ++k) {
    if (table.Index(k).Find(table.BuildKeyOf(k)) != store::kNone) {
      return "index \"" + table.IndexName(k) + "\"";
    }
  }
  return "an index";
}

// The number a loaded record takes from the settings' counters, if any.
std::optional<int32_t> NumberOf(store::Table& table) {
  if (auto* files = dynamic_cast<catalogue::FileInfoTable*>(&table)) return files->FileNo;
  if (auto* keywords = dynamic_cast<catalogue::KeywordTable*>(&table)) return keywords->KeyNo;
  return std::nullopt;
}

// Raises the settings' NextFileNo or NextKeyNo past the greatest number
// loaded, so that Ferrow never hands out a number the loaded records use
// (a keyword number is guarded by no index). Only an existing CONTROL table
// is touched.
void RaiseCounter(TableId id, int32_t greatest, std::ostream& out, std::ostream& err) {
  const TableSchema* control = FindTable("CONTROL");
  const auto probe = ProbeTable(*control);
  if (const std::string* message = std::get_if<std::string>(&probe)) {
    Complain(err, *message);
    return;
  }
  if (!std::get<TableFiles>(probe).dataExists || greatest == INT32_MAX) return;
  catalogue::ControlTable settings;
  if (!settings.Usable()) return;
  settings.Key = 0;
  if (settings.Find() != store::kOk) return;
  int32_t& counter = id == TableId::kFileInfo ? settings.NextFileNo : settings.NextKeyNo;
  if (counter > greatest) return;
  counter = greatest + 1;
  if (settings.Update() != store::kOk) return;
  out << "CONTROL: " << (id == TableId::kFileInfo ? "NextFileNo" : "NextKeyNo") << " raised to "
      << counter << "\n";
}

}  // namespace

int RunLoad(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
  const TableSchema* schema = FindTable(options.table);
  if (!schema) {
    Complain(err,
             "unknown table " + options.table + " (CONTROL, FILEINFO, KEYWORD, XREF or MATCH)");
    return kExitError;
  }

  // Read everything first, so input that is not JSON changes nothing.
  std::vector<Line> lines;
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    Json object;
    try {
      object = Json::parse(text);
    } catch (const Json::parse_error& e) {
      Complain(err, "line " + std::to_string(number) + ": not valid JSON: " + WithoutTag(e.what()));
      return kExitError;
    }
    if (!object.is_object()) {
      Complain(err, "line " + std::to_string(number) + ": not valid JSON: expected an object");
      return kExitError;
    }
    lines.push_back({number, std::move(object)});
  }

  const auto probe = ProbeTable(*schema);
  if (const std::string* message = std::get_if<std::string>(&probe)) {
    Complain(err, *message);
    return kExitError;
  }
  auto opened = OpenTable(schema->id);
  store::Table& table = opened->Get();
  if (!table.Usable()) return kExitError;

  int added = 0;
  int refused = 0;
  std::optional<int32_t> greatest;
  for (const Line& line : lines) {
    const std::string problem = opened->FromJson(line.object);
    std::string reason;
    if (!problem.empty()) {
      reason = problem;
    } else if (table.Add() != store::kOk) {
      reason = "duplicate key: " + HolderOf(table) + " already holds it";
    }
    if (reason.empty()) {
      ++added;
      if (std::optional<int32_t> number = NumberOf(table)) {
        greatest = std::max(greatest.value_or(INT32_MIN), *number);
      }
    } else {
      ++refused;
      Complain(err, "line " + std::to_string(line.number) + ": refused: " + reason);
    }
  }
  out << schema->name << ": added " << added << ", refused " << refused << "\n";
  if (greatest) {
    opened.reset();
    RaiseCounter(schema->id, *greatest, out, err);
  }
  return refused ? kExitRefused : kExitOk;
}

}  // namespace ferrowdb
