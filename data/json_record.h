#pragma once
// The JSON form of API records: members under their declared names, enumerations as numbers,
// members missing from a text keep their defaults, members a record lacks are ignored.
// Dictionaries keyed by a number or an enumeration are JSON objects keyed by the decimal value.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "net/byte_stream.h"
#include "net/json_number.h"
#include "net/zorvo/stat_enums.h"

namespace json_record {

using json_number::ReadNumber;

template <class T>
void ReadValue(const nlohmann::json& j, T& value);

template <class T, class A>
void ReadValue(const nlohmann::json& j, std::vector<T, A>& values) {
  if (!j.is_array()) throw InvalidDataError("JSON value is not an array: " + j.dump());
  values.clear();
  values.reserve(j.size());
  for (const auto& item : j) {
    T v{};
    ReadValue(item, v);
    values.push_back(std::move(v));
  }
}

template <class T>
void ReadValue(const nlohmann::json& j, T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    j.get_to(value);
  } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
    ReadNumber(j, value);
  } else {
    j.get_to(value);
  }
}

// A present, non-null member replaces the value; a null or missing one leaves it alone.
template <class T>
void ReadMember(const nlohmann::json& j, const char* name, T& member) {
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) return;
  ReadValue(*it, member);
}

// A record's text must be an object (or null, which keeps the defaults).
inline bool BeginRecord(const nlohmann::json& j, const char* type) {
  if (j.is_null()) return false;
  if (!j.is_object()) throw InvalidDataError(std::string(type) + ": not a JSON object");
  return true;
}

template <class K>
std::string KeyText(K key) {
  if constexpr (std::is_enum_v<K>)
    return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<K>>(key)));
  else
    return std::to_string(key);
}

template <class K>
K ParseKey(std::string_view text) {
  if constexpr (std::is_enum_v<K>) {
    if (auto value = zorvo::ParseEnum<K>(text)) return *value;
    // A number the enumeration does not name is still kept, as the serializer would.
    std::underlying_type_t<K> raw{};
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), raw);
    if (ec == std::errc() && p == text.data() + text.size() && !text.empty())
      return static_cast<K>(raw);
  } else {
    K raw{};
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), raw);
    if (ec == std::errc() && p == text.data() + text.size() && !text.empty()) return raw;
  }
  throw InvalidDataError("dictionary key not readable: " + std::string(text));
}

}  // namespace json_record

// A dictionary of a record: an ordered map whose JSON form is an object.
template <class K, class V>
struct Dictionary : std::map<K, V> {
  using std::map<K, V>::map;

  friend void to_json(nlohmann::json& j, const Dictionary& d) {
    j = nlohmann::json::object();
    for (const auto& [k, v] : d) j[json_record::KeyText(k)] = v;
  }
  friend void from_json(const nlohmann::json& j, Dictionary& d) {
    d.clear();
    if (j.is_null()) return;
    if (!j.is_object()) throw InvalidDataError("dictionary: not a JSON object");
    for (auto it = j.begin(); it != j.end(); ++it)
      json_record::ReadValue(it.value(), d[json_record::ParseKey<K>(it.key())]);
  }
};

#define T2_JSON_WRITE_MEMBER(m) j[#m] = r.m;
#define T2_JSON_READ_MEMBER(m) ::json_record::ReadMember(j, #m, r.m);

// Defines to_json and from_json of a record over the listed public members.
#define T2_JSON_RECORD(Type, ...)                                                \
  inline void to_json(nlohmann::json& j, const Type& r) {                        \
    j = nlohmann::json::object();                                                \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(T2_JSON_WRITE_MEMBER, __VA_ARGS__)) \
  }                                                                              \
  inline void from_json(const nlohmann::json& j, Type& r) {                      \
    if (!::json_record::BeginRecord(j, #Type)) return;                           \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(T2_JSON_READ_MEMBER, __VA_ARGS__))  \
  }
