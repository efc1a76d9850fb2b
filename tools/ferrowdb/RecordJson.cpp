/*
 * Maps each record type to a JSON object and back, one overload pair per type. ToJson builds the
 * object in the order written; FromJson passes each field through a JsonFieldReader and ends with
 * Finish. The member names in a pair must agree, since Finish refuses a name that no call asked
 * for, and a dumped line would then fail to load.
 */
#include "ferrowdb/RecordJson.h"

#include "ferrowdb/JsonFields.h"

namespace ferrowdb {

using json = nlohmann::ordered_json;

json ToJson(const catalogue::FileInfoRecord& r) {
  // A braced list whose elements are all pairs starting with a string becomes a JSON object, not
  // an array.
  return json{{"FileName", TextJson(r.FileName)},
              {"Directory", TextJson(r.Directory)},
              {"Description", TextJson(r.Description)},
              {"Keywords", TextArrayJson(r.Keywords)},
              {"Size", r.Size},
              {"Time", r.Time},
              {"Date", r.Date},
              {"FileNo", r.FileNo}};
}

json ToJson(const catalogue::KeywordRecord& r) {
  return json{{"Name", TextJson(r.Name)}, {"KeyNo", r.KeyNo}};
}

json ToJson(const catalogue::XrefRecord& r) {
  return json{{"FileNo", r.FileNo}, {"KeyNo", r.KeyNo}};
}

json ToJson(const catalogue::MatchRecord& r) {
  return json{{"FileNo", r.FileNo},
              {"MatchLevel", r.MatchLevel},
              {"FileName", TextJson(r.FileName)},
              {"Directory", TextJson(r.Directory)}};
}

json ToJson(const catalogue::SettingsRecord& r) {
  return json{{"Key", r.Key},
              {"Tag", r.Tag},
              {"Drives", TextJson(r.Drives)},
              {"AutoScanSpecs", TextArrayJson(r.AutoScanSpecs)},
              {"NoScanSpecs", TextArrayJson(r.NoScanSpecs)},
              {"MinKeyLength", r.MinKeyLength},
              {"NextFileNo", r.NextFileNo},
              {"NextKeyNo", r.NextKeyNo},
              {"Launcher", TextJson(r.Launcher)},
              {"KeywordChars", TextJson(r.KeywordChars)}};
}

std::string FromJson(const json& j, catalogue::FileInfoRecord& r) {
  // The reader borrows j and lives only for this call. Fields stored before a problem is met keep
  // their new values, so r is usable only when the result is empty.
  JsonFieldReader in(j);
  in.Text("FileName", r.FileName);
  in.Text("Directory", r.Directory);
  in.Text("Description", r.Description);
  in.TextArray("Keywords", r.Keywords);
  in.Number("Size", r.Size);
  // Number takes its range from the field's type: for an unsigned 16-bit Time, 65535 is stored and
  // 70000 refused.
  in.Number("Time", r.Time);
  in.Number("Date", r.Date);
  in.Number("FileNo", r.FileNo);
  // Must follow the last field call, or a field not yet asked for would be reported as unknown.
  return in.Finish();
}

std::string FromJson(const json& j, catalogue::KeywordRecord& r) {
  JsonFieldReader in(j);
  in.Text("Name", r.Name);
  in.Number("KeyNo", r.KeyNo);
  return in.Finish();
}

std::string FromJson(const json& j, catalogue::XrefRecord& r) {
  JsonFieldReader in(j);
  in.Number("FileNo", r.FileNo);
  in.Number("KeyNo", r.KeyNo);
  return in.Finish();
}

std::string FromJson(const json& j, catalogue::MatchRecord& r) {
  JsonFieldReader in(j);
  in.Number("FileNo", r.FileNo);
  in.Number("MatchLevel", r.MatchLevel);
  in.Text("FileName", r.FileName);
  in.Text("Directory", r.Directory);
  return in.Finish();
}

std::string FromJson(const json& j, catalogue::SettingsRecord& r) {
  JsonFieldReader in(j);
  // The order of these calls decides which problem is reported when a line has several.
  in.Number("Key", r.Key);
  in.Number("Tag", r.Tag);
  in.Text("Drives", r.Drives);
  in.TextArray("AutoScanSpecs", r.AutoScanSpecs);
  in.TextArray("NoScanSpecs", r.NoScanSpecs);
  in.Number("MinKeyLength", r.MinKeyLength);
  in.Number("NextFileNo", r.NextFileNo);
  in.Number("NextKeyNo", r.NextKeyNo);
  in.Text("Launcher", r.Launcher);
  in.Text("KeywordChars", r.KeywordChars);
  return in.Finish();
}

}  // namespace ferrowdb
