// Field-by-field mapping between a JSON object and a record's fields.
//
// JsonFieldReader takes one JSON object (a line of `ferrowdb load`) and fills
// fixed-size record fields from it: texts arrive as UTF-8 and are stored in
// code page 1252; a missing member leaves the field as it is (zero after the
// table's Clear). The first problem met (a text too long for its field, a
// value of the wrong type or out of range, a member no field bears) is kept
// as a one-line message and later calls do nothing. The writer side is the
// mirror image. Both borrow the JSON object; the caller keeps it alive.
#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "catalogue/Cp1252.h"
#include "catalogue/TextField.h"

namespace ferrowdb {

// The record number member every dumped line carries; ignored by load.
inline constexpr const char* kRecordMember = "_rec";

class JsonFieldReader {
 public:
  explicit JsonFieldReader(const nlohmann::ordered_json& object) : object_(object) {}

  template <size_t N>
  void Text(const char* name, char (&field)[N]) {
    const nlohmann::ordered_json* value = Member(name);
    if (value) StoreText(name, *value, field, N);
  }

  // An array of up to Count texts; missing trailing entries stay empty.
  template <size_t Count, size_t N>
  void TextArray(const char* name, char (&fields)[Count][N]) {
    const nlohmann::ordered_json* value = Member(name);
    if (!value) return;
    if (!value->is_array() || value->size() > Count) {
      Fail(std::string(name) + " must be an array of at most " + std::to_string(Count) +
           " strings");
      return;
    }
    for (size_t i = 0; i < value->size() && error_.empty(); ++i) {
      StoreText(std::string(name) + "[" + std::to_string(i) + "]", (*value)[i], fields[i], N);
    }
  }

  template <typename Int>
  void Number(const char* name, Int& field) {
    const nlohmann::ordered_json* value = Member(name);
    if (!value) return;
    using Limits = std::numeric_limits<Int>;
    if (!value->is_number_integer()) {
      Fail(std::string(name) + " must be an integer");
      return;
    }
    bool fits;
    if (value->is_number_unsigned()) {
      fits = value->get<uint64_t>() <= static_cast<uint64_t>(Limits::max());
    } else {
      const int64_t v = value->get<int64_t>();
      fits = v >= static_cast<int64_t>(Limits::min()) && v <= static_cast<int64_t>(Limits::max());
    }
    if (!fits) {
      Fail(std::string(name) + " must lie between " + std::to_string(Limits::min()) + " and " +
           std::to_string(Limits::max()));
      return;
    }
    field = value->get<Int>();
  }

  // Checks that every member of the object was a known field (or "_rec").
  // Returns the first problem met, or an empty string.
  std::string Finish();

 private:
  const nlohmann::ordered_json* Member(const char* name);
  void StoreText(const std::string& name, const nlohmann::ordered_json& value, char* field,
                 size_t size);
  void Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
  }

  const nlohmann::ordered_json& object_;
  std::set<std::string, std::less<>> known_;
  std::string error_;
};

// Text fields as JSON strings (code page 1252 shown as UTF-8).
template <size_t N>
nlohmann::ordered_json TextJson(const char (&field)[N]) {
  return catalogue::Cp1252ToUtf8(catalogue::TextOf(field));
}

template <size_t Count, size_t N>
nlohmann::ordered_json TextArrayJson(const char (&fields)[Count][N]) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (size_t i = 0; i < Count; ++i) array.push_back(TextJson(fields[i]));
  return array;
}

}  // namespace ferrowdb
