/*
 * Holds the parts of JsonFieldReader that don't depend on a field's size. Member looks up a value,
 * StoreText checks and copies it, and Finish, called last, reports the first problem.
 */
#include "ferrowdb/JsonFields.h"

#include <cstring>

namespace ferrowdb {

const nlohmann::ordered_json* JsonFieldReader::Member(const char* name) {
  // Noted even when the member is absent or an error is pending, so Finish knows the name.
  known_.insert(name);
  if (!error_.empty()) return nullptr;
  const auto it = object_.find(name);
  // A null counts as missing and leaves the field untouched.
  if (it == object_.end() || it->is_null()) return nullptr;
  return &*it;
}

void JsonFieldReader::StoreText(const std::string& name, const nlohmann::ordered_json& value,
                                char* field, size_t size) {
  if (!value.is_string()) {
    Fail(name + " must be a string");
    return;
  }
  const std::optional<std::string> text = catalogue::Utf8ToCp1252(value.get<std::string>());
  if (!text) {
    Fail(name + " holds a character that code page 1252 cannot store");
    return;
  }
  if (text->find('\0') != std::string::npos) {
    Fail(name + " holds a NUL character");
    return;
  }
  // One byte is kept for the terminating NUL: a 13-byte field takes 12 characters.
  if (text->size() > size - 1) {
    Fail(name + " is longer than " + std::to_string(size - 1) + " characters");
    return;
  }
  std::memcpy(field, text->data(), text->size());
  // Zeroes the tail so nothing of a longer earlier text remains.
  std::memset(field + text->size(), 0, size - text->size());
}

std::string JsonFieldReader::Finish() {
  if (!error_.empty()) return error_;
  for (const auto& [key, value] : object_.items()) {
    if (key != kRecordMember && !known_.contains(key)) return "unknown field \"" + key + "\"";
  }
  return {};
}

}  // namespace ferrowdb
