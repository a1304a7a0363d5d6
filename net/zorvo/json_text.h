// The JSON text form of the records that travel inside protocol messages: members under their
// declared names and in declared order, enumerations as numbers. Reading keeps the defaults
// of missing or null members; text that is not such a record is InvalidDataError.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/byte_stream.h"
#include "net/json_number.h"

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

// A float as the JSON number with the fewest digits that reads back as the same float
// (0.1f is written 0.1, not 0.10000000149011612).
inline double FloatForJson(float value) {
  char text[32];
  auto written = std::to_chars(text, text + sizeof text, value);
  double shortest = value;
  std::from_chars(text, written.ptr, shortest);
  return shortest;
}

// An object begins a record; null keeps every default; anything else is invalid.
inline bool BeginRecord(const nlohmann::json& j, const char* type) {
  if (j.is_null()) return false;
  if (!j.is_object()) throw InvalidDataError(std::string(type) + ": not a JSON object");
  return true;
}

template <class T>
void ReadValue(const nlohmann::json& j, T& value);

using json_number::ReadNumber;

template <class T>
void ReadValue(const nlohmann::json& j, std::vector<T>& values) {
  if (!j.is_array()) throw InvalidDataError("JSON value is not an array: " + j.dump());
  values.clear();
  values.reserve(j.size());
  for (const auto& item : j) ReadValue(item, values.emplace_back());
}

template <class T>
void ReadValue(const nlohmann::json& j, T& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
    j.get_to(value);
  } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
    ReadNumber(j, value);
  } else {
    from_json(j, value);
  }
}

// A present, non-null member replaces the value; a missing or null one leaves it alone.
template <class T>
void ReadMember(const nlohmann::json& j, const char* name, T& member) {
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) return;
  ReadValue(*it, member);
}

}  // namespace json_detail

}  // namespace zorvo
