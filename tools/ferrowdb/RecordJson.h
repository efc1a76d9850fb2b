// JSON form of each catalogue record, as `ferrowdb dump` prints it and
// `ferrowdb load` reads it.
//
// Members carry the record's field names; texts are UTF-8 strings (stored
// in code page 1252), Keywords and the two extension lists are arrays of
// strings, numbers are JSON integers (Time and Date unsigned 16-bit). The
// settings record's reserved fields are not shown and load leaves them zero.
// FromJson fills the fields named in the object and answers the first
// problem met as a one-line message, or an empty string.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "catalogue/FileInfoRecord.h"
#include "catalogue/KeywordRecord.h"
#include "catalogue/MatchRecord.h"
#include "catalogue/SettingsRecord.h"
#include "catalogue/XrefRecord.h"

namespace ferrowdb {

nlohmann::ordered_json ToJson(const catalogue::FileInfoRecord& r);
nlohmann::ordered_json ToJson(const catalogue::KeywordRecord& r);
nlohmann::ordered_json ToJson(const catalogue::XrefRecord& r);
nlohmann::ordered_json ToJson(const catalogue::MatchRecord& r);
nlohmann::ordered_json ToJson(const catalogue::SettingsRecord& r);

std::string FromJson(const nlohmann::ordered_json& j, catalogue::FileInfoRecord& r);
std::string FromJson(const nlohmann::ordered_json& j, catalogue::KeywordRecord& r);
std::string FromJson(const nlohmann::ordered_json& j, catalogue::XrefRecord& r);
std::string FromJson(const nlohmann::ordered_json& j, catalogue::MatchRecord& r);
std::string FromJson(const nlohmann::ordered_json& j, catalogue::SettingsRecord& r);

}  // namespace ferrowdb
