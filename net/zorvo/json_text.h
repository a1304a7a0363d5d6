// The JSON text form of the records that travel inside protocol messages: members under their
// declared names and in declared order, enumerations as numbers. Reading keeps the defaults
// of missing or null members; text that is not such a record is InvalidDataError.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "net/byte_stream.h"

namespace zorvo {

template <class Record>
std::string ToJson(const Record& record) {
  nlohmann::ordered_json j;
  to_json(j, record);
  // Names come from players; a broken byte sequence must not stop a game.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

template <class Record>
Record FromJson(std::string_view text) {
  Record record;
  try {
    from_json(nlohmann::json::parse(text), record);
  } catch (const nlohmann::json::exception& e) {
    throw InvalidDataError(std::string("invalid JSON record: ") + e.what());
  }
  return record;
}

namespace json_detail {

// An object begins a record; null keeps every default; anything else is invalid.
inline bool BeginRecord(const nlohmann::json& j, const char* type) {
  if (j.is_null()) return false;
  if (!j.is_object()) throw InvalidDataError(std::string(type) + ": not a JSON object");
  return true;
}

template <class T>
void ReadMember(const nlohmann::json& j, const char* name, T& member) {
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) return;
  it->get_to(member);
}

}  // namespace json_detail

}  // namespace zorvo
