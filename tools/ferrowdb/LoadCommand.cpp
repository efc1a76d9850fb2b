#include <istream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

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
  const auto opened = OpenTable(schema->id);
  store::Table& table = opened->Get();
  if (!table.Usable()) return kExitError;

  int added = 0;
  int refused = 0;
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
    } else {
      ++refused;
      Complain(err, "line " + std::to_string(line.number) + ": refused: " + reason);
    }
  }
  out << schema->name << ": added " << added << ", refused " << refused << "\n";
  return refused ? kExitRefused : kExitOk;
}

}  // namespace ferrowdb
